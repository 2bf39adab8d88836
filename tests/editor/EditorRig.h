#pragma once

// An open front panel on a fresh processor, as a host would have it, with its trace captured.
#include "editor/OrvoEditor.h"
#include "engine/OrvoProcessor.h"
#include "panelkit/Fonts.h"

#include "CapturingStream.h"
#include "TestSupport.h"

#include <memory>

namespace edtest
{
/** Waits for the process-wide font warm-up, so that the first tick reveals the panel. */
inline bool waitForWarmFonts()
{
    return testsupport::pumpUntil ([] { return zelkui::isFontWarmUpDone(); }, 10000);
}

struct EditorRig
{
    EditorRig()
    {
        processor.trace->setOutput (std::make_unique<testsupport::CapturingStream> (capture));
        open();
    }

    ~EditorRig() { close(); }

    void open() { editor.reset (static_cast<OrvoEditor*> (processor.createEditor())); }

    /** Deletes the editor as the framework does. */
    void close()
    {
        if (editor == nullptr)
            return;
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Waits for the warm fonts and ticks once, which reveals the panel. */
    void reveal()
    {
        waitForWarmFonts();
        editor->timerCallback();
    }

    OrvoEditor& ed() { return *editor; }

    /** The trace lines with their time prefix cut off. */
    juce::StringArray messages()
    {
        juce::StringArray result;
        for (auto& line : capture->lines())
            result.add (line.fromFirstOccurrenceOf (" ms  ", false, false));
        return result;
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* param = processor.parameters.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    float parameter (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f); }

    std::shared_ptr<testsupport::Capture> capture = std::make_shared<testsupport::Capture>();
    OrvoProcessor processor;
    std::unique_ptr<OrvoEditor> editor;
};
} // namespace edtest
