#include "engine/OrvoProcessor.h"

#include "editor/OrvoEditor.h"
#include "engine/FactoryPresets.h"
#include "engine/ParameterLayout.h"
#include "engine/StoredStateText.h"
#include "engine/dsp/HoldsStill.h"
#include "engine/dsp/InputShape.h"
#include "engine/dsp/WetDryMix.h"
#include "engine/undo/ParamUndo.h"
#include "panelkit/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

OrvoProcessor::OrvoProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      trace (std::make_unique<zelkdiag::StartupTrace> ("OV-09")),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // Built in the body, when the parameters it listens to already exist.
    paramUndo = std::make_unique<zelk::ParamUndo> (*this);

    // Holding this pointer keeps the shared Fonts object alive for as long as the processor lives,
    // even with no editor open.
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
    // Waits in steps of 10 ms for the warm-up to end, but gives up after 300 of them, about 3 s,
    // so closing cannot hang here.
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

// Frees nothing: the delay storage stays until the next prepareToPlay() or the destructor.
void OrvoProcessor::releaseResources() {}

double OrvoProcessor::getTailLengthSeconds() const
{
    // One fixed figure for all programs, which tells the host how long to keep calling after the
    // input ends.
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
    // The caller takes ownership of the editor.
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
    // The output must be stereo because processBlock() writes two channels; a mono input is fed to
    // both sides there.
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

// ---- Signal path ------------------------------------------------------------------------------

namespace
{
/** Equality within the tolerance that newer framework versions apply in SmoothedValue::setTargetValue
    (this one compares exactly, and would restart a ramp for a target that moved by one ulp). */
bool nearlyEqualTarget (float a, float b) noexcept
{
    // The difference of two equal infinities is NaN and would fail both tests below, so these are
    // compared directly. A NaN equals nothing, itself included.
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    // The first limit serves values around zero, the second scales with size: at 1000 it allows
    // about 0.00012, while neighbouring floats there are 0.00006 apart.
    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
           || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

template <typename Smoother>
void setTarget (Smoother& smoother, float value) noexcept
{
    // Compares with the target, not with the present value, so a ramp under way runs to its end
    // while the parameter stays put.
    if (! nearlyEqualTarget (value, smoother.getTargetValue()))
        smoother.setTargetValue (value);
}

/** Nearest integer, halves away from zero. */
float roundHalfAway (float v) noexcept
{
    return std::round (v);
}

float decibelsToOutputGain (float decibels) noexcept
{
    // At -100 dB and below the output is exactly silent instead of very quiet; -20 dB gives 0.1
    // and 0 dB gives 1.
    return decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels / 20.0f);
}

constexpr int filterUpdateInterval = 32;

/** The next n values of a smoother, as n calls of getNextValue would give them. */
template <typename Smoother>
void nextValues (Smoother& smoother, float* out, int n) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (out, out + n, smoother.getTargetValue());
        return;
    }
    for (int j = 0; j < n; ++j)
        out[j] = smoother.getNextValue();
}
} // namespace

OrvoProcessor::RawParameters::RawParameters (juce::AudioProcessorValueTreeState& tree)
    : mix (tree.getRawParameterValue ("mix")), output (tree.getRawParameterValue ("output")),
      time (tree.getRawParameterValue ("time")), high (tree.getRawParameterValue ("high")),
      predelay (tree.getRawParameterValue ("predelay")), lpf (tree.getRawParameterValue ("lpf")),
      hpf (tree.getRawParameterValue ("hpf")), ltime (tree.getRawParameterValue ("ltime")),
      rtime (tree.getRawParameterValue ("rtime")), feedback (tree.getRawParameterValue ("feedback")),
      speed (tree.getRawParameterValue ("speed")), depth (tree.getRawParameterValue ("depth")),
      lpitch (tree.getRawParameterValue ("lpitch")), lfine (tree.getRawParameterValue ("lfine")),
      rpitch (tree.getRawParameterValue ("rpitch")), rfine (tree.getRawParameterValue ("rfine")),
      ldelay (tree.getRawParameterValue ("ldelay")), rdelay (tree.getRawParameterValue ("rdelay")),
      program (tree.getRawParameterValue ("program"))
{
}

// Gives the value in the parameter's own units, not 0 to 1. The id must exist in the layout, as
// the pointer is used unchecked.
float OrvoProcessor::rawValue (const char* id) const
{
    return parameters.getRawParameterValue (id)->load();
}

// Both parts are rounded to whole steps before they are added: a pitch of -1 and a fine value of 8
// give -92 cents.
float OrvoProcessor::centsFrom (const char* pitchId, const char* fineId) const
{
    return roundHalfAway (rawValue (pitchId)) * 100.0f + roundHalfAway (rawValue (fineId));
}

// Other programs leave the voicing as it is, since runProgram() does not tick the reverb for them.
void OrvoProcessor::selectVoicingFor (int program)
{
    if (program == 0)
        reverbEngine.setVoicing (hallVoicing, false);
    else if (program == 1)
        reverbEngine.setVoicing (plateVoicing, false);
}

// Called by reset() and, inside a block, at a program switch. The input filters are not among
// these; reset() handles them itself.
void OrvoProcessor::clearUnits()
{
    reverbEngine.clear();
    slapEcho.clear();
    symphonyChorus.clear();
    doubleShifter.clear();
    predelayLine.clear();
}

void OrvoProcessor::prepareToPlay (double newSampleRate, int)
{
    // Written so that a NaN rate also lands on the floor.
    sampleRate = newSampleRate > 8000.0 ? newSampleRate : 8000.0;

    // The units take the floored rate in sampleRate, not the host's figure.
    reverbEngine.prepare (sampleRate);
    slapEcho.prepare (sampleRate);
    symphonyChorus.prepare (sampleRate);
    doubleShifter.prepare (sampleRate);

    // Room for 125 ms and a few samples of margin, 6004 at 48 kHz. This has to come before
    // reset(), because predelaySamples() reads the size of the buffer.
    predelayLine.resize ((int) std::ceil (sampleRate * 0.125) + 4);

    // These calls set ramp lengths: 0.03 s is 1440 samples at 48 kHz. The predelay gets a longer
    // ramp, 0.12 s, as a moving read point bends the pitch of what it reads.
    mixSmoother.reset (sampleRate, 0.03);
    outputGain.reset (sampleRate, 0.03);
    timeSmoother.reset (sampleRate, 0.05);
    highSmoother.reset (sampleRate, 0.05);
    predelaySmoother.reset (sampleRate, 0.12);
    lpfSmoother.reset (sampleRate, 0.05);
    hpfSmoother.reset (sampleRate, 0.05);
    ltimeSmoother.reset (sampleRate, 0.08);
    rtimeSmoother.reset (sampleRate, 0.08);
    feedbackSmoother.reset (sampleRate, 0.05);
    speedSmoother.reset (sampleRate, 0.05);
    depthSmoother.reset (sampleRate, 0.05);
    leftCentsSmoother.reset (sampleRate, 0.05);
    rightCentsSmoother.reset (sampleRate, 0.05);
    ldelaySmoother.reset (sampleRate, 0.12);
    rdelaySmoother.reset (sampleRate, 0.12);
    fadeOut.reset (sampleRate, 0.04);
    fadeIn.reset (sampleRate, 0.03);

    // Comes last, as it needs the sample rate, the ramp lengths and the predelay storage set
    // above.
    reset();
}

// Jumps to the present parameter values without ramps and empties all sound memory, so nothing
// from before is heard.
void OrvoProcessor::reset()
{
    clearUnits();
    inputLowpass.reset();
    inputHighpass.reset();

    mixSmoother.setCurrentAndTargetValue (rawValue ("mix"));
    outputGain.setCurrentAndTargetValue (decibelsToOutputGain (rawValue ("output")));
    timeSmoother.setCurrentAndTargetValue (rawValue ("time"));
    highSmoother.setCurrentAndTargetValue (rawValue ("high"));
    predelaySmoother.setCurrentAndTargetValue (predelaySamples());
    lpfSmoother.setCurrentAndTargetValue (rawValue ("lpf"));
    hpfSmoother.setCurrentAndTargetValue (rawValue ("hpf"));
    ltimeSmoother.setCurrentAndTargetValue (rawValue ("ltime"));
    rtimeSmoother.setCurrentAndTargetValue (rawValue ("rtime"));
    feedbackSmoother.setCurrentAndTargetValue (rawValue ("feedback"));
    speedSmoother.setCurrentAndTargetValue (rawValue ("speed"));
    depthSmoother.setCurrentAndTargetValue (rawValue ("depth"));
    leftCentsSmoother.setCurrentAndTargetValue (centsFrom ("lpitch", "lfine"));
    rightCentsSmoother.setCurrentAndTargetValue (centsFrom ("rpitch", "rfine"));
    ldelaySmoother.setCurrentAndTargetValue (rawValue ("ldelay"));
    rdelaySmoother.setCurrentAndTargetValue (rawValue ("rdelay"));

    // Both fades rest at 1, which means that no program change is under way.
    fadeOut.setCurrentAndTargetValue (1.0f);
    fadeIn.setCurrentAndTargetValue (1.0f);

    // The program is taken over directly, without the fades that processBlock() uses.
    currentProgram = (int) rawValue ("program");
    selectVoicingFor (currentProgram);

    // processBlock() recalculates the filters only while their smoothers move, so the starting
    // coefficients have to be set here.
    updateInputFilters (lpfSmoother.getCurrentValue(), hpfSmoother.getCurrentValue());
}

float OrvoProcessor::predelaySamples()
{
    const float a = (float) sampleRate * (raw.predelay->load() * 0.001f);
    if (a < 1.0f)
        return 1.0f;
    return std::min ((float) ((int) predelayLine.buffer.size() - 3), a);
}

// The lowpass value comes in kHz and the highpass value in Hz. Snare Hall, with 16.1 and 32,
// passes through both filters untouched.
void OrvoProcessor::updateInputFilters (float lpfKiloHertz, float hpfHertz)
{
    // The same thresholds at which the two parameters read "THRU".
    if (lpfKiloHertz >= 16.05f)
        inputLowpass.setPassThrough();
    else
        makeLowOrHighPass (inputLowpass, true, (double) lpfKiloHertz * 1000.0, 0.9, sampleRate);

    // The comparison includes 32, the value most presets carry, so for them the highpass is off.
    if (hpfHertz <= 32.0f)
        inputHighpass.setPassThrough();
    else
        makeLowOrHighPass (inputHighpass, false, (double) hpfHertz, 0.7071, sampleRate);
}

template <typename Smoother>
const float* OrvoProcessor::SmootherRun::next (Smoother& smoother, int n) noexcept
{
    if (smoother.isSmoothing())
    {
        for (int j = 0; j < n; ++j)
            values[j] = smoother.getNextValue();
        holding = false;
        return values;
    }

    const float target = smoother.getTargetValue();
    std::uint32_t bits;
    std::memcpy (&bits, &target, sizeof bits);
    if (! holding || bits != heldBits)
    {
        std::fill (std::begin (values), std::end (values), target);
        heldBits = bits;
        holding = true;
    }
    return values;
}

void OrvoProcessor::runProgram (const ChunkValues& v, float* wetL, float* wetR, int n)
{
    float scaled[chunkLength];
    if (currentProgram <= 1)
    {
        // The decay is set per sample inside the engine's block run.
        runPair (inputHighpass, inputLowpass, v.q, scaled, n);
        for (int j = 0; j < n; ++j)
            scaled[j] *= v.fi[j];

        // The predelay reads after its write; at a fixed delay that leaves the run's own writes alone
        // the run is written first and read as each sample stood.
        const auto tap = FractionalDelay::split (v.predelay[0]);
        if (holdsStill (v.predelay, n) && tap.whole + n + 2 < predelayLine.length)
        {
            predelayLine.writeBlock (scaled, n);
            predelayLine.readBlock (tap, scaled, n, n - 1);
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                predelayLine.write (scaled[j]);
                scaled[j] = predelayLine.read (v.predelay[j]);
            }
        }
        reverbEngine.process (scaled, v.time, v.high, wetL, wetR, n);
        return;
    }

    // Outside a fade-in fi is 1, and q times 1 is q.
    const float* x = v.q;
    if (! (holdsStill (v.fi, n) && v.fi[0] == 1.0f))
    {
        for (int j = 0; j < n; ++j)
            scaled[j] = v.q[j] * v.fi[j];
        x = scaled;
    }

    if (currentProgram == 2)
    {
        const float* feedback = feedbackRun.next (feedbackSmoother, n);
        const float* rtime = rtimeRun.next (rtimeSmoother, n);
        const float* ltime = ltimeRun.next (ltimeSmoother, n);
        slapEcho.process (x, ltime, rtime, feedback, wetL, wetR, n);
    }
    else if (currentProgram == 3)
    {
        const float* depth = depthRun.next (depthSmoother, n);
        const float* speed = speedRun.next (speedSmoother, n);
        symphonyChorus.process (x, speed, depth, wetL, wetR, n);
    }
    else
    {
        const float* rdelay = rdelayRun.next (rdelaySmoother, n);
        const float* ldelay = ldelayRun.next (ldelaySmoother, n);
        const float* rightCents = rightCentsRun.next (rightCentsSmoother, n);
        const float* leftCents = leftCentsRun.next (leftCentsSmoother, n);
        doubleShifter.process (x, leftCents, ldelay, rightCents, rdelay, wetL, wetR, n);
    }
}

void OrvoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto t0 = juce::Time::getHighResolutionTicks();
    const int n = buffer.getNumSamples();

    // A host that never called prepareToPlay gets its buffer back unchanged: the delay lines have
    // no storage until then.
    if (buffer.getNumChannels() >= 2 && ! predelayLine.buffer.empty())
    {
        resumeAfterBypass();
        silenceNonFiniteInput (buffer);

        const auto cents = [] (const std::atomic<float>* pitch, const std::atomic<float>* fine)
        { return roundHalfAway (pitch->load()) * 100.0f + roundHalfAway (fine->load()); };

        setTarget (mixSmoother, raw.mix->load());
        setTarget (outputGain, decibelsToOutputGain (raw.output->load()));
        setTarget (timeSmoother, raw.time->load());
        setTarget (highSmoother, raw.high->load());
        setTarget (predelaySmoother, predelaySamples());
        setTarget (lpfSmoother, raw.lpf->load());
        setTarget (hpfSmoother, raw.hpf->load());
        setTarget (ltimeSmoother, raw.ltime->load());
        setTarget (rtimeSmoother, raw.rtime->load());
        setTarget (feedbackSmoother, raw.feedback->load());
        setTarget (speedSmoother, raw.speed->load());
        setTarget (depthSmoother, raw.depth->load());
        setTarget (leftCentsSmoother, cents (raw.lpitch, raw.lfine));
        setTarget (rightCentsSmoother, cents (raw.rpitch, raw.rfine));
        setTarget (ldelaySmoother, raw.ldelay->load());
        setTarget (rdelaySmoother, raw.rdelay->load());

        const int program = (int) raw.program->load();
        if (program != currentProgram && ! programChangePending)
        {
            programChangePending = true;
            setTarget (fadeOut, 0.0f);
        }

        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        const bool stereoInput = getTotalNumInputChannels() > 1;

        // The block runs in chunks over which the unit, its input filters and the fades stay put, so each
        // stage can run over a whole chunk: a chunk ends before the sample at which a pending program
        // switch happens, and at every 32nd sample while the input filters' cutoffs ramp. Per sample the
        // values and their order are those of one pass through every step.
        ChunkValues v;
        float fadingOut[chunkLength], wetL[chunkLength], wetR[chunkLength];

        for (int i = 0; i < n;)
        {
            // Only the fade-out's first value must be taken before a switch: no other smoother meets it.
            const bool fadeOutMoves = programChangePending || fadeOut.isSmoothing();
            if (fadeOutMoves)
                fadingOut[0] = fadeOut.getNextValue();

            // The old unit has faded out: switch now, clear everything the new unit will hear and fade
            // it in. This sample keeps its fo (0 at the end of a fade-out).
            if (programChangePending && ! fadeOut.isSmoothing())
            {
                currentProgram = (int) raw.program->load();
                selectVoicingFor (currentProgram);
                clearUnits();
                programChangePending = false;
                fadeOut.setCurrentAndTargetValue (1.0f);
                fadeIn.setCurrentAndTargetValue (0.0f);
                setTarget (fadeIn, 1.0f);
            }

            int length = std::min (n - i, chunkLength);
            if (lpfSmoother.isSmoothing() || hpfSmoother.isSmoothing())
            {
                if (i % filterUpdateInterval == 0)
                {
                    hpfSmoother.skip (filterUpdateInterval);
                    lpfSmoother.skip (filterUpdateInterval);
                    updateInputFilters (lpfSmoother.getCurrentValue(), hpfSmoother.getCurrentValue());
                }
                length = std::min (length, filterUpdateInterval - i % filterUpdateInterval);
            }
            if (programChangePending)
            {
                // The sample at which the fade-out ends switches the unit, so it starts the next chunk.
                auto probe = fadeOut;
                for (int k = 1; k < length; ++k)
                {
                    probe.getNextValue();
                    if (! probe.isSmoothing())
                    {
                        length = k;
                        break;
                    }
                }
            }

            const float* mix = mixRun.next (mixSmoother, length);
            const float* gain = gainRun.next (outputGain, length);
            v.predelay = predelayRun.next (predelaySmoother, length);
            const float* fo = fadingOut;
            if (fadeOutMoves)
                nextValues (fadeOut, fadingOut + 1, length - 1);
            else
                fo = fadeOutRun.next (fadeOut, length);
            v.time = timeRun.next (timeSmoother, length);
            v.high = highRun.next (highSmoother, length);

            shapeInput (left + i, stereoInput ? right + i : nullptr, v.q, length, blockInputPeak);
            v.fi = fadeInRun.next (fadeIn, length);

            runProgram (v, wetL, wetR, length);

            mixWetDry (right + i, stereoInput ? right + i : left + i, wetR, fo, mix, gain, length, blockRightPeak);
            mixWetDry (left + i, left + i, wetL, fo, mix, gain, length, blockLeftPeak);
            i += length;
        }

        publishPeaks();
    }

    recordBlockTiming (t0, n);
}

void OrvoProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto t0 = juce::Time::getHighResolutionTicks();
    const int n = buffer.getNumSamples();

    // The framework's default would silence the right side of a mono input; bypassed, a mono source
    // plays on both sides as it does through the effect. Everything else passes bit for bit.
    if (buffer.getNumChannels() >= 2)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        const bool stereoInput = getTotalNumInputChannels() > 1;
        if (! stereoInput)
            juce::FloatVectorOperations::copy (right, left, n);

        // The meters keep showing what passes; samples that are not finite pass on but are not metered.
        const auto level = [] (float v) { return std::isfinite (v) ? std::abs (v) : 0.0f; };
        for (int i = 0; i < n; ++i)
        {
            const float x = stereoInput ? (left[i] + right[i]) * 0.5f : left[i];
            blockInputPeak = std::max (blockInputPeak, level (x));
            blockLeftPeak = std::max (blockLeftPeak, level (left[i]));
            blockRightPeak = std::max (blockRightPeak, level (right[i]));
        }
        publishPeaks();
    }

    bypassedLastBlock = true;
    recordBlockTiming (t0, n);
}

void OrvoProcessor::resumeAfterBypass()
{
    // What the units held when bypass began would come back stale: start afresh, as after a reset.
    if (bypassedLastBlock)
    {
        bypassedLastBlock = false;
        reset();
    }
}

void OrvoProcessor::silenceNonFiniteInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    // A NaN or an infinity from upstream would circulate in the delay lines for ever; it is taken as
    // silence in exactly the channels the signal path reads, and every finite sample keeps its bits.
    const int channels = getTotalNumInputChannels() > 1 ? 2 : 1;
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            constexpr std::uint32_t exponent = 0x7f800000u; // all ones only for infinities and NaNs
            bits &= (bits & exponent) == exponent ? 0u : ~0u;
            std::memcpy (samples + i, &bits, sizeof (bits));
        }
    }
}

void OrvoProcessor::publishPeaks() noexcept
{
    // Load, then exchange: a take by the editor in between can show a peak twice, never lose one.
    const auto publish = [] (std::atomic<float>& stored, float blockPeak)
    {
        const float previous = stored.load();
        stored.exchange (std::max (previous, blockPeak));
    };
    publish (inputPeak, blockInputPeak);
    publish (leftPeak, blockLeftPeak);
    publish (rightPeak, blockRightPeak);
    blockInputPeak = blockLeftPeak = blockRightPeak = 0.0f;
}

void OrvoProcessor::recordBlockTiming (std::int64_t t0, int n) noexcept
{
    if (trace == nullptr || n <= 0 || sampleRate <= 0.0)
        return;

    const auto ticksPerSecond = (double) juce::Time::getHighResolutionTicksPerSecond();
    const auto t1 = juce::Time::getHighResolutionTicks();
    const auto procUs = (float) ((double) (t1 - t0) / ticksPerSecond * 1000000.0);
    const auto budgetUs = (float) ((double) n * 1000000.0 / sampleRate);
    const float gapUs = lastBlockStartTicks != 0
                            ? (float) ((double) (t0 - lastBlockStartTicks) / ticksPerSecond * 1000000.0)
                                  - budgetUs
                            : 0.0f;

    // The watchdog only ever exchanges these with 0, so a plain load and store raises them safely.
    if (procUs > trace->maxBlockMicros.load())
        trace->maxBlockMicros.store (procUs);
    if (gapUs > trace->maxGapMicros.load())
        trace->maxGapMicros.store (gapUs);
    if (procUs > budgetUs * 0.5f)
        ++trace->slowBlocks;
    ++trace->blocks;
    trace->audioThreadHandle.store (0);
    trace->lastAudioMs.store (juce::Time::getMillisecondCounterHiRes());
    trace->blockMs.store (budgetUs / 1000.0f);

    lastBlockStartTicks = t0;
}

// ---- Programs ---------------------------------------------------------------------------------

int OrvoProcessor::getNumPrograms()
{
    return numFactoryPresets;
}

// The preset last chosen or loaded; later edits to the parameters do not change it.
int OrvoProcessor::getCurrentProgram()
{
    return currentPreset.load();
}

void OrvoProcessor::setCurrentProgram (int index)
{
    // As an unsigned number -1 becomes huge, so one comparison rejects both negative and too large
    // indices.
    if ((unsigned int) index >= (unsigned int) numFactoryPresets)
        return;

    currentPreset = index;
    const auto& preset = factoryPresets[index];

    // The editor must find the program here before the "program" parameter moves, so it does not load
    // that program's first preset on top of this one.
    if (preset.program != (int) parameters.getRawParameterValue ("program")->load())
        pendingProgram.exchange (preset.program);

    // The output level is missing on purpose, and "program" comes first.
    const std::pair<const char*, float> values[] = {
        { "program", (float) preset.program },
        { "time", preset.time },
        { "predelay", preset.predelay },
        { "high", preset.high },
        { "lpf", preset.lpf },
        { "hpf", preset.hpf },
        { "ltime", preset.ltime },
        { "rtime", preset.rtime },
        { "feedback", preset.feedback },
        { "speed", preset.speed },
        { "depth", preset.depth },
        { "lpitch", preset.lpitch },
        { "lfine", preset.lfine },
        { "rpitch", preset.rpitch },
        { "rfine", preset.rfine },
        { "ldelay", preset.ldelay },
        { "rdelay", preset.rdelay },
        { "mix", preset.mix },
    };

    for (const auto& [id, value] : values)
    {
        if (auto* param = parameters.getParameter (id))
        {
            // The gesture marks each change as one complete edit for the host. The notifying call
            // expects 0 to 1, hence the conversion from the preset's own units.
            param->beginChangeGesture();
            param->setValueNotifyingHost (param->convertTo0to1 (value));
            param->endChangeGesture();
        }
    }
}

const juce::String OrvoProcessor::getProgramName (int index)
{
    if ((unsigned int) index >= (unsigned int) numFactoryPresets)
        return {};
    return factoryPresets[index].name;
}

// ---- Stored state -----------------------------------------------------------------------------

void OrvoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    auto xml = state.createXml();
    if (xml == nullptr)
        return;

    // The preset number is not a parameter, so it travels as an extra attribute on the root
    // element, where setStateInformation() looks for it.
    xml->setAttribute ("orvoPreset", currentPreset.load());
    copyXmlToBinary (*xml, destData);
}

void OrvoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356u || declaredLength <= 0)
        return;
    if (! isSafeToParse (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, declaredLength)))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (hasRepeatedProperty (tree))
        return;

    if (paramUndo != nullptr)
        paramUndo->stateLoaded.exchange (true);

    auto* program = parameters.getRawParameterValue ("program");
    const int before = (int) program->load();

    // Hand the editor the stored program before the parameter moves (see setCurrentProgram).
    for (const auto* child : xml->getChildIterator())
    {
        if (child->getTagName() != "PARAM" || child->getStringAttribute ("id") != "program")
            continue;

        const double stored = child->getDoubleAttribute ("value");
        const int index = std::isnan (stored) ? 0 : juce::roundToInt (stored);
        if (index != before)
            pendingProgram.exchange (index);
    }

    // A value of NaN would pass the range's clamping and reach the audio path; such a parameter keeps its
    // present value, as one that the document does not mention.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (parameters.getParameter (child.getProperty ("id").toString()) != nullptr
            && child.hasProperty ("value") && std::isnan ((float) child.getProperty ("value")))
            tree.removeChild (i, nullptr);
    }

    // A value beyond the float range reaches the audio clamped to an end of the range, but the framework
    // keeps the document's text while the parameter does not move, and would save it again: store the end.
    for (auto child : tree)
        if (auto* param = parameters.getParameter (child.getProperty ("id").toString()))
            if (const double v = child.getProperty ("value"); std::abs (v) > std::numeric_limits<float>::max())
                child.setProperty ("value", param->convertFrom0to1 (v > 0.0 ? 1.0f : 0.0f), nullptr);

    // The framework resets a parameter that the document does not mention to its default; it keeps its
    // present value instead, so the document gets an entry holding that value.
    juce::StringArray mentioned;
    for (const auto& child : tree)
        mentioned.add (child.getProperty ("id").toString());
    for (auto* param : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (! mentioned.contains (ranged->paramID))
                tree.appendChild (juce::ValueTree ("PARAM", { { "id", ranged->paramID },
                                                              { "value", parameters.getRawParameterValue (
                                                                             ranged->paramID)->load() } }),
                                  nullptr);

    parameters.replaceState (tree);

    const int after = (int) program->load();
    if (after != before)
        pendingProgram.exchange (after);

    currentPreset = xml->hasAttribute ("orvoPreset") ? parsePresetIndex (xml->getStringAttribute ("orvoPreset"))
                                                     : 0;
}

// -----------------------------------------------------------------------------------------------

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper calls this to create an instance, and owns the result.
    return new OrvoProcessor();
}
