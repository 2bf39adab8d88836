#include "engine/OrvoProcessor.h"

#include "editor/OrvoEditor.h"
#include "engine/ParameterLayout.h"
#include "engine/undo/ParamUndo.h"
#include "panelkit/Fonts.h"

OrvoProcessor::OrvoProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      trace (std::make_unique<zelkdiag::StartupTrace> ("OV-09")),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    paramUndo = std::make_unique<zelk::ParamUndo> (*this);

    fontShare = std::make_shared<juce::SharedResourcePointer<zelkui::Fonts>>();
    zelkui::startFontWarmUp();

    trace->log ("processor: constructed");
}

OrvoProcessor::~OrvoProcessor()
{
    trace->log ("closing: processor destructor starts");

    // The undo listens to the parameters, so it goes while they still exist.
    paramUndo.reset();

    const auto waitStart = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 300 && zelkui::isFontWarmUpRunning(); ++i)
        juce::Thread::sleep (10);
    const auto waitEnd = juce::Time::getMillisecondCounterHiRes();

    trace->log ("closing: font warm-up wait " + juce::String (waitEnd - waitStart, 1)
                + " ms ('trace end' is the last line)");
}

const juce::String OrvoProcessor::getName() const
{
    return "Orvodeck";
}

void OrvoProcessor::releaseResources() {}

double OrvoProcessor::getTailLengthSeconds() const
{
    return 12.0;
}

bool OrvoProcessor::acceptsMidi() const
{
    return false;
}

bool OrvoProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* OrvoProcessor::createEditor()
{
    trace->log ("editor: creating");
    auto* editor = new OrvoEditor (*this);
    trace->log ("editor: created");
    return editor;
}

bool OrvoProcessor::hasEditor() const
{
    return true;
}

void OrvoProcessor::changeProgramName (int, const juce::String&) {}

bool OrvoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

// ---- Signal path ------------------------------------------------------------------------------

void OrvoProcessor::prepareToPlay (double, int) {}

void OrvoProcessor::reset() {}

float OrvoProcessor::predelaySamples()
{
    return 1.0f;
}

void OrvoProcessor::updateInputFilters (float, float) {}

void OrvoProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

// ---- Programs ---------------------------------------------------------------------------------

int OrvoProcessor::getNumPrograms()
{
    return 18;
}

int OrvoProcessor::getCurrentProgram()
{
    return currentPreset;
}

void OrvoProcessor::setCurrentProgram (int) {}

const juce::String OrvoProcessor::getProgramName (int)
{
    return {};
}

// ---- Stored state -----------------------------------------------------------------------------

void OrvoProcessor::getStateInformation (juce::MemoryBlock&) {}

void OrvoProcessor::setStateInformation (const void*, int) {}

// -----------------------------------------------------------------------------------------------

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvoProcessor();
}
