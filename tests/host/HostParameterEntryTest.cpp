// Values a host puts into the built module's parameters: text typed into its generic view, and normalised
// values that are not finite, through the edit controller and through the audio side's parameter changes.
#include "HostedPlugin.h"
#include "HostedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace hosttest;

namespace
{
constexpr int blockSize = 512;
constexpr int programIndex = 7;            // the plug-in's own "program" choice
constexpr int hostProgramChangeIndex = 20; // the wrapper's "Program", which applies factory presets

struct Use
{
    const char* id;
    int program; // one that reads the parameter: Hall, Plate, Slap, Symphony, Double
};

// In the order of the hosted parameter list.
const Use uses[] = {
    { "time", 0 },   { "predelay", 1 }, { "high", 0 },     { "mix", 2 },    { "output", 3 },
    { "lpf", 0 },    { "hpf", 1 },      { "program", 2 },  { "ltime", 2 },  { "rtime", 2 },
    { "feedback", 2 }, { "speed", 3 },  { "depth", 3 },    { "lpitch", 4 }, { "lfine", 4 },
    { "rpitch", 4 }, { "rfine", 4 },    { "ldelay", 4 },   { "rdelay", 4 },
};

const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

/** Reports a running transport, so the wrapper leaves parameter changes to the audio side. */
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        return info;
    }
};

void sendThroughSetValue (juce::AudioProcessorParameter& p, float v)
{
    p.setValue (v);
}

void sendThroughSetValueNotifyingHost (juce::AudioProcessorParameter& p, float v)
{
    p.setValueNotifyingHost (v);
}

using Send = void (*) (juce::AudioProcessorParameter&, float);
const Send sends[] = { sendThroughSetValue, sendThroughSetValueNotifyingHost };

/** Two instances fed the same audio: "sent" gets the host's values, "twin" only what it must match. */
struct Pair
{
    Pair()
    {
        if (loaded())
            for (auto* i : { sent.get(), twin.get() })
                i->prepareToPlay (48000.0, blockSize);
    }

    ~Pair()
    {
        if (loaded())
            for (auto* i : { sent.get(), twin.get() })
                i->releaseResources();
    }

    bool loaded() const { return sent != nullptr && twin != nullptr; }

    /** Runs a program with the filters and the repeats switched in, set through the values' own texts. */
    void start (int program)
    {
        for (auto* i : { sent.get(), twin.get() })
        {
            i->getParameters()[programIndex]->setValue ((float) program / 4.0f);
            const std::pair<const char*, const char*> settings[] = { { "HPF", "200 Hz" },
                                                                     { "Slap Feedback", "50 %" },
                                                                     { "Mix", "50 %" } };
            for (const auto& [name, text] : settings)
            {
                auto* p = findParameter (*i, name);
                p->setValue (p->getValueForText (text));
            }
        }
        render (8); // past the program fade
    }

    void render (int blocks)
    {
        juce::MidiBuffer midi;
        for (int block = 0; block < blocks; ++block)
        {
            juce::AudioBuffer<float> x (2, blockSize), y (2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const double phase = juce::MathConstants<double>::twoPi * (220.0 + 111.0 * ch)
                                         * (double) (position + i) / 48000.0;
                    const float v = 0.3f * (float) std::sin (phase) + 0.2f * noise.nextFloat() - 0.1f;
                    x.setSample (ch, i, v);
                    y.setSample (ch, i, v);
                }

            sent->processBlock (x, midi);
            twin->processBlock (y, midi);
            position += blockSize;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    if (! std::isfinite (x.getSample (ch, i)))
                        ++notFinite;
                    const auto* a = x.getReadPointer (ch) + i;
                    const auto* b = y.getReadPointer (ch) + i;
                    if (std::memcmp (a, b, sizeof (float)) != 0)
                        ++different;
                }
        }
    }

    void playing()
    {
        for (auto* i : { sent.get(), twin.get() })
            i->setPlayHead (&head);
        render (1); // the wrapper learns of the transport from the block's context
    }

    std::unique_ptr<juce::AudioPluginInstance> sent = loadBuiltModule (48000.0, blockSize);
    std::unique_ptr<juce::AudioPluginInstance> twin = loadBuiltModule (48000.0, blockSize);
    PlayingHead head;
    juce::Random noise { 3 };
    int position = 0, notFinite = 0, different = 0;
};
} // namespace

TEST (HostedEntry, TypedValuesLandWhereTheirTextsSay)
{
    struct Case
    {
        const char* name;
        const char* text;
        double normalised; // as the host gets it back
        const char* shown;
        const char* id;
        double stored; // the plug-in's value once the host has set it
    };
    const Case cases[] = {
        { "Mix", "35 %", 0.35, "35 %", "mix", 0.35 },
        { "LPF", "THRU", 1.0, "THRU", "lpf", 16.1 },
        { "HPF", "500 Hz", -1.0, "500 Hz", "hpf", 500.0 },
        { "HPF", "THRU", 0.0, "THRU", "hpf", 32.0 },
        { "Slap Feedback", "40 %", 0.4 / 0.99, "40 %", "feedback", 0.4 },
        { "Double L Pitch", "+7 st", 19.0 / 24.0, "+7 st", "lpitch", 7.0 },
        { "Output", "-6.5 dB", 17.5 / 30.0, "-6.5 dB", "output", -6.5 },
    };

    auto instance = loadBuiltModule (48000.0, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, blockSize);

    for (const auto& c : cases)
    {
        auto* p = findParameter (*instance, c.name);
        ASSERT_NE (p, nullptr) << c.name;

        const float v = p->getValueForText (c.text);
        if (c.normalised >= 0.0)
            EXPECT_NEAR (v, c.normalised, 1.0e-6) << c.name << " \"" << c.text << "\"";
        EXPECT_EQ (p->getText (v, 128), c.shown) << c.name;

        p->setValue (v);
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        EXPECT_NEAR (storedStateOf (*instance).values[c.id], c.stored, 1.0e-5 * std::abs (c.stored) + 1.0e-6)
            << c.name << " \"" << c.text << "\"";
    }

    instance->releaseResources();
}

TEST (HostedEntry, NonFiniteValuesLeaveEveryParameterAndTheAudioAsTheyWere)
{
    for (const auto& use : uses)
    {
        Pair pair;
        ASSERT_TRUE (pair.loaded());
        pair.start (use.program);

        auto* param = pair.sent->getParameters()[(int) (&use - uses)];
        const auto before = storedStateOf (*pair.sent);
        ASSERT_EQ (before.values.size(), 19u);

        // Stopped: the edit controller passes the value on at once and the audio side with the next block.
        // The controller clamps first, which lets only NaN through.
        for (const auto send : sends)
        {
            send (*param, nonFinite[0]);
            pair.render (2);
        }

        // Playing: changes reach the plug-in only through the audio side, unclamped.
        pair.playing();
        for (const float bad : nonFinite)
            for (const auto send : sends)
            {
                send (*param, bad);
                pair.render (2);
            }

        EXPECT_EQ (pair.notFinite, 0) << use.id;
        EXPECT_EQ (pair.different, 0) << use.id << ": output differs from the twin's";
        EXPECT_TRUE (storedStateOf (*pair.sent) == before) << use.id;
    }
}

TEST (HostedEntry, InfinityThroughTheStoppedEditControllerActsAsTheEdgeItIsClampedTo)
{
    // The wrapper clamps the controller's value before the plug-in sees it, so there +inf is 1 and -inf
    // is 0; the plug-in cannot tell them apart from the edges. The audio side's copy is ignored.
    Pair pair;
    ASSERT_TRUE (pair.loaded());
    pair.start (2);

    for (int i = 0; i < 19; ++i)
    {
        for (const float edge : { 1.0f, 0.0f })
        {
            pair.sent->getParameters()[i]->setValue (edge > 0.5f ? nonFinite[1] : nonFinite[2]);
            pair.twin->getParameters()[i]->setValue (edge);
            pair.render (2);
        }
    }

    EXPECT_EQ (pair.notFinite, 0);
    EXPECT_EQ (pair.different, 0);
    EXPECT_TRUE (storedStateOf (*pair.sent) == storedStateOf (*pair.twin));
}

TEST (HostedEntry, NonFiniteValuesOfTheProgramChangeParameterApplyNoPreset)
{
    Pair pair;
    ASSERT_TRUE (pair.loaded());
    for (auto* i : { pair.sent.get(), pair.twin.get() })
        i->setCurrentProgram (9);
    pair.render (8);

    auto* programChange = pair.sent->getParameters()[hostProgramChangeIndex];
    ASSERT_EQ (programChange->getName (128), "Program");
    const auto before = storedStateOf (*pair.sent);
    ASSERT_EQ (before.preset, "9");

    for (const float bad : nonFinite)
        for (const auto send : sends)
        {
            send (*programChange, bad);
            pair.render (2);
        }

    EXPECT_EQ (pair.notFinite, 0);
    EXPECT_EQ (pair.different, 0);
    EXPECT_TRUE (storedStateOf (*pair.sent) == before);
}
