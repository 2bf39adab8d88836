// The front panel's cost on the message thread, with the software renderer at 860 x 404. The editor
// paints into an Image as a window's peer would have it paint. A tick is the editor's timer callback
// followed by a paint of the areas it asked to repaint, clipped to those rectangles as the peer does and
// to their union; the areas are caught where every repaint of the editor and its children ends up, the
// editor's cached-image hook.
#include "bench/PanelBench.h"

#include "editor/OrvoEditor.h"
#include "engine/OrvoProcessor.h"
#include "panelkit/Fonts.h"
#include "tests/editor/RepaintRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr int paints = 100;
constexpr int ticks = 300; // 10 s of panel time at 33 ms a tick
constexpr int repetitions = 3;
constexpr double fullPaintTargetMs = 10.0;
constexpr double tickTargetMs = 1.0;

double threadCpuMs()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
}

struct Figures
{
    double medianMs = 0.0, worstMs = 0.0;
};

Figures summarise (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

/** A level between silence and full scale that moves like programme material, so the meters move. */
float signalPeak (juce::Random& random, int tick)
{
    const float swell = 0.5f + 0.45f * std::sin ((float) tick * 0.11f);
    return juce::jlimit (0.0f, 1.0f, swell * (0.6f + 0.4f * random.nextFloat()));
}
} // namespace

void runPanelBench()
{
    OrvoProcessor processor;
    std::unique_ptr<OrvoEditor> editor (dynamic_cast<OrvoEditor*> (processor.createEditorIfNeeded()));
    if (editor == nullptr)
    {
        std::printf ("\npanel: the processor made no OrvoEditor\n");
        return;
    }

    // No message loop runs here: the ticks are driven by hand, after the fonts are warm.
    editor->stopTimer();
    editor->setVisible (true);
    for (int i = 0; i < 300 && !zelkui::isFontWarmUpDone(); ++i)
        juce::Thread::sleep (10);
    auto& tick = static_cast<juce::Timer&> (*editor);
    tick.timerCallback();

    auto* recorder = new edtest::RepaintRecorder (*editor);
    editor->setCachedComponentImage (recorder);

    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                       juce::SoftwareImageType());

    // The fastest of a few runs: other load on the machine only ever makes a run look slower.
    const auto fastest = [] (auto measure)
    {
        auto best = measure();
        for (int r = 1; r < repetitions; ++r)
        {
            const auto f = measure();
            if (f.medianMs < best.medianMs)
                best = f;
        }
        return best;
    };

    const auto fullPaints = [&]
    {
        std::vector<double> ms;
        for (int i = 0; i < paints; ++i)
        {
            const double start = threadCpuMs();
            {
                juce::Graphics g (image);
                editor->paintEntireComponent (g, true);
            }
            ms.push_back (threadCpuMs() - start);
        }
        return summarise (ms);
    };
    fullPaints(); // fills the glyph and gradient caches
    const auto paint = fastest (fullPaints);

    // A window's peer paints the list of rectangles asked for, clipped to them; the union is the
    // plainer bound, one rectangle around them all.
    const auto runTicks = [&] (bool withSignal, bool clipToUnion, double& meanAreaPixels)
    {
        juce::Random random (3);
        std::vector<double> ms;
        double pixels = 0.0;
        for (int i = 0; i < ticks; ++i)
        {
            if (withSignal)
            {
                processor.inputPeak = signalPeak (random, i);
                processor.leftPeak = signalPeak (random, i + 7);
                processor.rightPeak = signalPeak (random, i + 13);
            }
            recorder->areas.clear();

            const double start = threadCpuMs();
            tick.timerCallback();
            auto clip = recorder->areas;
            if (clipToUnion)
                clip = juce::RectangleList<int> (clip.getBounds());
            clip.consolidate();
            if (!clip.isEmpty())
            {
                juce::Graphics g (image);
                g.reduceClipRegion (clip);
                editor->paintEntireComponent (g, true);
            }
            ms.push_back (threadCpuMs() - start);
            for (const auto& r : clip)
                pixels += (double) r.getWidth() * r.getHeight();
        }
        meanAreaPixels = pixels / ticks;
        return summarise (ms);
    };

    double listArea = 0.0, unionArea = 0.0, idleArea = 0.0;
    const auto list = fastest ([&] { return runTicks (true, false, listArea); });
    const auto unioned = fastest ([&] { return runTicks (true, true, unionArea); });
    const auto idle = fastest ([&] { return runTicks (false, false, idleArea); });

    int met = 0;
    const auto judge = [&met] (bool ok)
    {
        met += ok ? 1 : 0;
        return ok ? "ok" : "MISSED";
    };

    std::printf ("\nFront panel, software renderer, %d x %d, thread CPU time\n", editor->getWidth(),
                 editor->getHeight());
    std::printf ("%-34s %12s %12s %16s\n", "run", "median ms", "worst ms", "painted px");
    std::printf ("%-34s %12.3f %12.3f %16d   target median < %.0f ms: %s\n", "full paint", paint.medianMs,
                 paint.worstMs, editor->getWidth() * editor->getHeight(), fullPaintTargetMs,
                 judge (paint.medianMs < fullPaintTargetMs));
    std::printf ("%-34s %12.3f %12.3f %16.0f   target median < %.0f ms: %s\n",
                 "tick + repaints, meters moving", list.medianMs, list.worstMs, listArea, tickTargetMs,
                 judge (list.medianMs < tickTargetMs));
    std::printf ("%-34s %12.3f %12.3f %16.0f   target median < %.0f ms: %s\n",
                 "  the same, clip = their union", unioned.medianMs, unioned.worstMs, unionArea, tickTargetMs,
                 judge (unioned.medianMs < tickTargetMs));
    std::printf ("%-34s %12.3f %12.3f %16.0f\n", "tick + repaints, silence", idle.medianMs, idle.worstMs,
                 idleArea);
    std::printf ("panel speed targets met: %d of 3\n", met);

    editor->setCachedComponentImage (nullptr);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
