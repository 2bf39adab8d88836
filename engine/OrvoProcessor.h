#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "diagnostics/StartupTrace.h"
#include "engine/dsp/BiquadTdf2.h"
#include "engine/dsp/DoubleShifter.h"
#include "engine/dsp/FractionalDelay.h"
#include "engine/dsp/ReverbEngine.h"
#include "engine/dsp/SlapEcho.h"
#include "engine/dsp/SoftClip.h"
#include "engine/dsp/SymphonyChorus.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zelk
{
class ParamUndo;
}

namespace zelkui
{
struct Fonts;
}

/** The plug-in's audio processor. Members are in the order they must be built and destroyed. */
class OrvoProcessor : public juce::AudioProcessor
{
public:
    OrvoProcessor();
    // Defined out of line because unique_ptr must see the whole of ParamUndo to delete it, and
    // here that type is only forward declared.
    ~OrvoProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    float predelaySamples();
    void updateInputFilters (float lpfKiloHertz, float hpfHertz);

    std::unique_ptr<zelkdiag::StartupTrace> trace;
    std::unique_ptr<zelk::ParamUndo> paramUndo;
    std::shared_ptr<juce::SharedResourcePointer<zelkui::Fonts>> fontShare;
    std::int64_t lastBlockStartTicks = 0;
    std::atomic<float> inputPeak { 0.0f }, leftPeak { 0.0f }, rightPeak { 0.0f };
    float blockInputPeak = 0.0f, blockLeftPeak = 0.0f, blockRightPeak = 0.0f;
    std::atomic<bool> nightMode { false };
    std::atomic<int> pendingProgram { -1 };
    juce::AudioProcessorValueTreeState parameters;
    double sampleRate = 48000.0;
    ReverbEngine reverbEngine;
    SlapEcho slapEcho;
    SymphonyChorus symphonyChorus;
    DoubleShifter doubleShifter;
    std::atomic<int> currentPreset { 0 }; // hosts may set programs off the message thread
    FractionalDelay predelayLine;
    BiquadTdf2 inputLowpass, inputHighpass;
    int currentProgram = 0;
    bool programChangePending = false;
    juce::SmoothedValue<float> mixSmoother, timeSmoother, highSmoother, predelaySmoother, lpfSmoother, hpfSmoother,
        ltimeSmoother, rtimeSmoother, feedbackSmoother, speedSmoother, depthSmoother, leftCentsSmoother,
        rightCentsSmoother, ldelaySmoother, rdelaySmoother, fadeOut, fadeIn;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGain { 1.0f };
    bool bypassedLastBlock = false; // the next processed block starts the units afresh

private:
    /** The raw values that every block reads, looked up by id once. */
    struct RawParameters
    {
        explicit RawParameters (juce::AudioProcessorValueTreeState& tree);

        std::atomic<float>*mix, *output, *time, *high, *predelay, *lpf, *hpf, *ltime, *rtime, *feedback, *speed,
            *depth, *lpitch, *lfine, *rpitch, *rfine, *ldelay, *rdelay, *program;
    };
    const RawParameters raw { parameters };

    float rawValue (const char* parameterId) const;
    float centsFrom (const char* pitchId, const char* fineId) const;
    void selectVoicingFor (int program);
    void clearUnits();
    static constexpr int chunkLength = 256;

    /** Per-sample values of one chunk that the units take. */
    struct ChunkValues
    {
        float q[chunkLength];
        const float *fi, *time, *high, *predelay;
    };

    /** A smoother's values over one chunk. A smoother at rest gives its target, so that constant is
        filled once and kept for the chunks after, as long as the target stays. */
    struct SmootherRun
    {
        alignas (16) float values[chunkLength];
        std::uint32_t heldBits = 0;
        bool holding = false;

        template <typename Smoother>
        const float* next (Smoother& smoother, int n) noexcept;
    };
    SmootherRun mixRun, gainRun, predelayRun, fadeOutRun, timeRun, highRun, fadeInRun, feedbackRun, rtimeRun,
        ltimeRun, depthRun, speedRun, rdelayRun, ldelayRun, rightCentsRun, leftCentsRun;

    void runProgram (const ChunkValues& v, float* wetL, float* wetR, int n);
    void resumeAfterBypass();
    void silenceNonFiniteInput (juce::AudioBuffer<float>& buffer) const noexcept;
    void publishPeaks() noexcept;
    void recordBlockTiming (std::int64_t t0, int n) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoProcessor)
};
