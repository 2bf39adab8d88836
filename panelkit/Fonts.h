#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace zelkui
{

/** The five embedded typefaces, shared by every processor, editor and warm-up job of the
    process. Only ever held through juce::SharedResourcePointer<Fonts>.

    Slots: 0 Sans Regular, 1 Sans Medium, 2 Sans SemiBold, 3 Mono Medium, 4 Mono SemiBold.
*/
struct Fonts
{
    Fonts();

    std::array<juce::Typeface::Ptr, 5> faces;
};

// Process-wide warm-up state: 0 idle, 1 running, 2 done.
extern std::atomic<int> fontWarmUpState;
extern std::atomic<bool> fontWarmUpStatusWritten;
extern juce::String fontWarmUpStatus;
extern juce::SpinLock fontWarmUpStatusLock;

/** Address of the process-wide table; valid only while another share keeps it. */
Fonts* sharedFonts();

/** Sans face by weight: 2 or more SemiBold, 1 Medium, anything else Regular. */
juce::Font makeSansFont (float height, int weight, float extraKerning);

/** Mono face: 0 Medium, 1 SemiBold. */
juce::Font makeMonoFont (float height, std::uint8_t face, float extraKerning);

void startFontWarmUp();
void fontWarmUp();
bool isFontWarmUpRunning();
bool isFontWarmUpDone();
juce::String getFontWarmUpStatus();

namespace detail
{
/** Starts the warm-up job on its own thread; replaceable so a failed launch can be exercised. */
using WarmUpLauncher = bool (*) (std::function<void()>);
extern WarmUpLauncher warmUpLauncher;
bool launchLowPriority (std::function<void()> job);
} // namespace detail

} // namespace zelkui
