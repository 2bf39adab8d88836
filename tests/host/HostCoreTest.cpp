// What a VST3 host sees of the built module: the factory, the description, buses, parameters,
// tail, MIDI and a few blocks of audio.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <dlfcn.h>

using namespace hosttest;
namespace sb = Steinberg;

namespace
{
// Reads up to the terminating zero, so the array must hold one.
juce::String fromString128 (const sb::Vst::String128 s)
{
    // Both character types are 16 bits wide, so the cast changes only the pointer type and JUCE
    // does the UTF-16 decoding.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s)));
}

/** The module opened as a raw VST3 host does: dlopen, ModuleEntry, GetPluginFactory. */
struct RawModule
{
    // Nothing is thrown on failure: a step that does not succeed leaves handle or factory null,
    // and each test has to assert on these before it goes on.
    RawModule()
    {
        // The binary sits inside the bundle directory under a folder named for the architecture,
        // so this path fits x86_64 Linux alone.
        const auto so = juce::File (ORVO_VST3_PATH).getChildFile ("Contents/x86_64-linux/ZELKORVO.so");
        // RTLD_NOW resolves every symbol at load, so an undefined one fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the module's symbols from serving libraries loaded
        // later.
        handle = dlopen (so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using EntryFn = bool (*) (void*);
        using FactoryFn = sb::IPluginFactory* (*) ();
        auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
        exitFn = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
        // The entry function receives the dlopen handle and must return true before the factory is
        // asked for. A missing symbol or a false result leaves factory null.
        if (entry != nullptr && getFactory != nullptr && entry (handle))
            factory = getFactory();
    }

    // The order matters: the factory's code and the exit function both live in the library, so the
    // reference goes first, then the module's exit runs, and unloading comes last.
    ~RawModule()
    {
        if (factory != nullptr)
            factory->release();
        if (exitFn != nullptr)
            exitFn();
        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    bool (*exitFn)() = nullptr;
    // Holds one reference, which the destructor gives back.
    sb::IPluginFactory* factory = nullptr;
};
} // namespace

// Goes through the classes by index, checks what they have in common, then checks ids and
// subcategories by category.
TEST (HostedModule, FactoryAndClassesAsADawReadsThem)
{
    RawModule module;
    // The message is evaluated only when the assertion fails, and the constructor returns straight
    // after a failed dlopen, so dlerror() still describes that load.
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_NE (module.factory, nullptr);

    sb::PFactoryInfo info;
    ASSERT_EQ (module.factory->getFactoryInfo (&info), sb::kResultOk);
    EXPECT_STREQ (info.vendor, "Zelk Audio");

    // A successful query adds a reference of its own, separate from the one RawModule holds, hence
    // the release after the loop.
    sb::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (module.factory->queryInterface (sb::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)),
               sb::kResultOk);

    // Gathered so that the presence of both categories can be checked at the end. The category
    // branches in the loop would pass unnoticed if a class were absent.
    juce::StringArray categories;
    const auto count = factory2->countClasses();
    for (sb::int32 i = 0; i < count; ++i)
    {
        sb::PClassInfo2 ci;
        ASSERT_EQ (factory2->getClassInfo2 (i, &ci), sb::kResultOk);
        categories.add (ci.category);
        EXPECT_STREQ (ci.name, "Orvodeck");
        EXPECT_STREQ (ci.version, "0.7.1");
        EXPECT_STREQ (ci.vendor, "Zelk Audio");

        // Class ids formed from the manufacturer code and the plug-in code.
        const auto category = juce::String (ci.category);
        // The two ids differ only in bytes 4 to 7; the first four and the last eight are the same.
        // Hosts find a plug-in in saved projects by such ids, so a change here breaks those
        // projects.
        const unsigned char component[16] = { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                              'P', 'q', 'w', 't', 'O', 'r', 'v', 'o' };
        const unsigned char controller[16] = { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD,
                                               'P', 'q', 'w', 't', 'O', 'r', 'v', 'o' };
        if (category == "Audio Module Class")
        {
            EXPECT_STREQ (ci.subCategories, "Fx|Reverb");
            // An id is 16 raw bytes and not text, so it is compared by length and not up to a
            // zero.
            EXPECT_EQ (std::memcmp (ci.cid, component, 16), 0);
        }
        if (category == "Component Controller Class")
            EXPECT_EQ (std::memcmp (ci.cid, controller, 16), 0);
    }
    factory2->release();

    EXPECT_TRUE (categories.contains ("Audio Module Class"));
    EXPECT_TRUE (categories.contains ("Component Controller Class"));
}

// dlsym looks up the plain name, so a function exported under a C++ mangled name would not be
// found.
TEST (HostedModule, ExportsTheLinuxEntryPoints)
{
    RawModule module;
    ASSERT_NE (module.handle, nullptr);
    EXPECT_NE (dlsym (module.handle, "GetPluginFactory"), nullptr);
    EXPECT_NE (dlsym (module.handle, "ModuleEntry"), nullptr);
    EXPECT_NE (dlsym (module.handle, "ModuleExit"), nullptr);
}

// Creates the component straight from the factory, without the JUCE host classes, and asks it for
// its units and program lists.
TEST (HostedModule, RootUnitCarriesTheFactoryPresetList)
{
    RawModule module;
    ASSERT_NE (module.factory, nullptr);

    sb::PClassInfo ci;
    sb::TUID componentCid {};
    // Takes the id from the class list by category, so this test does not depend on the bytes
    // spelled out above. With several matches the last would win.
    for (sb::int32 i = 0; i < module.factory->countClasses(); ++i)
        if (module.factory->getClassInfo (i, &ci) == sb::kResultOk && juce::String (ci.category) == "Audio Module Class")
            std::memcpy (componentCid, ci.cid, sizeof (sb::TUID));

    sb::Vst::IComponent* component = nullptr;
    ASSERT_EQ (module.factory->createInstance (componentCid, sb::Vst::IComponent::iid, reinterpret_cast<void**> (&component)),
               sb::kResultOk);
    ASSERT_NE (component, nullptr);

    sb::Vst::IUnitInfo* units = nullptr;
    // The query goes to the component itself, so it succeeds only if that object offers the unit
    // interface too.
    ASSERT_EQ (component->queryInterface (sb::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), sb::kResultOk);

    sb::Vst::UnitInfo unit;
    ASSERT_EQ (units->getUnitInfo (0, unit), sb::kResultTrue);
    EXPECT_EQ (fromString128 (unit.name), "Root Unit");

    ASSERT_EQ (units->getProgramListCount(), 1);
    sb::Vst::ProgramListInfo list;
    ASSERT_EQ (units->getProgramListInfo (0, list), sb::kResultTrue);
    EXPECT_EQ (fromString128 (list.name), "Factory Presets");
    EXPECT_EQ (list.programCount, 18);

    // Both references must go before module leaves scope, because its destructor unloads the code
    // that release() runs.
    units->release();
    component->release();
}

TEST (HostedModule, DescriptionAsAScanReportsIt)
{
    const auto d = describeBuiltModule();
    EXPECT_EQ (d.name, "Orvodeck");
    EXPECT_EQ (d.descriptiveName, "Orvodeck");
    EXPECT_EQ (d.manufacturerName, "Zelk Audio");
    EXPECT_EQ (d.version, "0.7.1");
    // The same string the factory gives as subCategories for the audio class.
    EXPECT_EQ (d.category, "Fx|Reverb");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (HostedModule, TailMidiAndProgramsAsTheHostSeesThem)
{
    auto instance = loadBuiltModule();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Orvodeck");
    // VST3 carries the tail as a whole number of samples, so the seconds can be off by a fraction
    // of a sample; the tolerance is one millisecond.
    EXPECT_NEAR (instance->getTailLengthSeconds(), 12.0, 1e-3);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getNumPrograms(), 18);
    EXPECT_TRUE (instance->hasEditor());
}

TEST (HostedModule, AcceptsMonoOrStereoInAndOnlyStereoOut)
{
    using Set = juce::AudioChannelSet;
    auto instance = loadBuiltModule();
    ASSERT_NE (instance, nullptr);

    // Builds a layout with exactly one input bus and one output bus.
    const auto layout = [] (const Set& in, const Set& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::create5point1())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::create5point1(), Set::stereo())));

    // The checks above only ask; this applies a layout, and the channel totals must then follow
    // it: one in, two out.
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 1);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST (HostedModule, ParametersWithTheirNamesAndDefaultTexts)
{
    auto instance = loadBuiltModule();
    ASSERT_NE (instance, nullptr);

    // The order is part of the check: entry i is compared with the parameter at index i, so
    // inserting or moving a parameter shifts all those after it.
    const std::pair<const char*, const char*> expected[] = {
        { "Reverb Time", "2.6 s" },        { "Delay", "30.0 ms" },           { "High", "0.6" },
        { "Mix", "25 %" },                 { "Output", "0.0 dB" },           { "LPF", "8.0 kHz" },
        { "HPF", "THRU" },                 { "Program", "Hall" },            { "Slap Left", "100.0 ms" },
        { "Slap Right", "200.0 ms" },      { "Slap Feedback", "0 %" },       { "Symphony Speed", "0.70 Hz" },
        { "Symphony Depth", "50 %" },      { "Double L Pitch", "0 st" },     { "Double L Fine", "+8 c" },
        { "Double R Pitch", "0 st" },      { "Double R Fine", "-8 c" },      { "Double L Delay", "0.1 ms" },
        { "Double R Delay", "0.1 ms" },
    };

    const auto& params = instance->getParameters();
    // Asserted, not just expected, because the code below indexes up to 20.
    ASSERT_EQ (params.size(), 21); // 19 of its own, then the framework's Bypass and Program

    for (int i = 0; i < 19; ++i)
    {
        EXPECT_EQ (params[i]->getName (128), expected[i].first);
        // Formats the default value and not the current one, so the result does not hang on what
        // the instance is set to.
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 128), expected[i].second) << expected[i].first;
        EXPECT_TRUE (params[i]->isAutomatable());
    }

    EXPECT_EQ (params[19]->getName (128), "Bypass");
    // Shares its name with the parameter at index 7, whose default text is "Hall"; only the index
    // tells them apart here.
    EXPECT_EQ (params[20]->getName (128), "Program");
}

TEST (HostedModule, AudioPassesThroughBlocks)
{
    auto instance = loadBuiltModule (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The fixed seed gives the same noise on each run.
    juce::Random random (7);
    double energy = 0.0;

    for (int block = 0; block < 8; ++block)
    {
        // Refilled for each block because processBlock writes its output over the input. The
        // samples lie between -0.5 and 0.5.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);

        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const auto s = buffer.getSample (ch, i);
                // Stops at the first NaN or infinity, before it can spoil the sum.
                ASSERT_TRUE (std::isfinite (s));
                energy += (double) s * s;
            }
    }

    // A low bar that catches silence: the input noise alone has a mean square of about 0.083,
    // which over 8 * 512 * 2 = 8192 samples adds up to roughly 680.
    EXPECT_GT (energy, 1.0);
    instance->releaseResources();
}
