// The sound service on the virtual clock: channels, one-shot ends, fades, release while an emitter
// still holds the sound, stopAll, the reserved channel and the master volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_service.hpp"
#include "engine/util/log.hpp"
#include "tests/engine_services/service_fixtures.hpp"

#ifdef SABLEWING_HAVE_LAME
#include <lame/lame.h>
#endif

namespace {

using eng::AudioOutput;
using eng::AudioService;
using eng::PlayOptions;
using eng::SoundHandle;
using eng::SoundOp;
using services_test::TempFolder;

constexpr int kRate = 44100;

// A service over a folder of fixtures and a frame-stepped virtual clock.
class AudioFixture {
  public:
    explicit AudioFixture(AudioOutput output)
        : audio_(
              folder_.path(), [this] { return timeMs(); }, output) {}

    static void writeFixtures(const TempFolder& folder) {
        services_test::writeSineWav(folder / "half.wav", kRate, 1, kRate / 2);  // 500 ms
        services_test::writeSineWav(folder / "second.wav", kRate, 2, kRate);    // 1000 ms
        services_test::writeBytes(folder / "garbage.wav", "this is not a sound file");
    }

    AudioService& audio() { return audio_; }
    const TempFolder& folder() const { return folder_; }
    double timeMs() const { return static_cast<double>(frame_) * 1000.0 / 30.0; }
    std::int64_t frame() const { return frame_; }
    // One loop iteration: the clock moves a frame, then the runtime's system hook updates the audio.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            audio_.update();
        }
    }
    // Steps until the channel falls silent; the frame it happened on (or -1 within the limit).
    std::int64_t frameChannelEnds(int channel, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (!audio_.isPlaying(channel)) return frame_;
        }
        return -1;
    }
    std::vector<eng::SoundRecord> recordsOf(SoundOp op) const {
        std::vector<eng::SoundRecord> out;
        for (const auto& r : audio_.records())
            if (r.op == op) out.push_back(r);
        return out;
    }

  private:
    struct Writer {
        explicit Writer(const TempFolder& f) { writeFixtures(f); }
    };
    TempFolder folder_;
    Writer writer_{folder_};
    std::int64_t frame_ = 0;
    AudioService audio_;
};

// Most behaviour must be the same with a device (the dummy driver in tests) and without one.
class AudioBothOutputs : public ::testing::TestWithParam<AudioOutput> {};

INSTANTIATE_TEST_SUITE_P(Outputs, AudioBothOutputs,
                         ::testing::Values(AudioOutput::Device, AudioOutput::Silent), [](const auto& param) {
                             return param.param == AudioOutput::Device ? "Device" : "Silent";
                         });

TEST_P(AudioBothOutputs, LengthComesFromTheDecodedSamples) {
    AudioFixture f(GetParam());
    if (GetParam() == AudioOutput::Device) {
        EXPECT_TRUE(f.audio().deviceOpen());
    }
    EXPECT_DOUBLE_EQ(f.audio().loadSound("half.wav").lengthMs(), 500.0);
    EXPECT_DOUBLE_EQ(f.audio().loadSound("second.wav").lengthMs(), 1000.0);
}

TEST_P(AudioBothOutputs, OneShotsOverlapAndEndOnTheVirtualClock) {
    AudioFixture f(GetParam());
    SoundHandle half = f.audio().loadSound("half.wav");
    SoundHandle second = f.audio().loadSound("second.wav");
    ASSERT_TRUE(half && second);

    // Plays overlap: each takes the next free channel.
    EXPECT_EQ(f.audio().play(half), 1);
    EXPECT_EQ(f.audio().play(half), 2);
    EXPECT_EQ(f.audio().play(second, {0, 2}), 3);   // three passes: 3000 ms
    EXPECT_EQ(f.audio().play(second, {0, -1}), 4);  // without end
    EXPECT_EQ(f.audio().playingCount(), 4);

    // 500 ms is frame 15 exactly; the channel is free from that iteration on and can be taken again.
    EXPECT_EQ(f.frameChannelEnds(1), 15);
    EXPECT_FALSE(f.audio().isPlaying(2));
    EXPECT_EQ(f.audio().play(half), 1);
    EXPECT_EQ(f.frameChannelEnds(3), 90);
    f.step(300);
    EXPECT_TRUE(f.audio().isPlaying(4));
    EXPECT_EQ(f.audio().channelFile(4), "second.wav");

    auto ends = f.recordsOf(SoundOp::End);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_DOUBLE_EQ(ends[0].timeMs, 500.0);
    EXPECT_EQ(ends[2].channel, 1);
    EXPECT_DOUBLE_EQ(ends[3].timeMs, 3000.0);
}

TEST_P(AudioBothOutputs, ChannelZeroNeverTakesTheReservedChannel) {
    AudioFixture f(GetParam());
    SoundHandle loop = f.audio().loadSound("half.wav");
    std::vector<int> taken;
    for (int i = 0; i < AudioService::kChannelCount; ++i) taken.push_back(f.audio().play(loop, {0, -1}));
    // Every channel but 11 is taken in order; the last request finds none free.
    std::vector<int> expected;
    for (int c = 1; c <= AudioService::kChannelCount; ++c)
        if (c != AudioService::kReservedChannel) expected.push_back(c);
    expected.push_back(0);
    EXPECT_EQ(taken, expected);
    EXPECT_FALSE(f.audio().isPlaying(11));

    // A request naming 11 gets it, and a second one replaces what plays there.
    SoundHandle other = f.audio().loadSound("second.wav");
    EXPECT_EQ(f.audio().play(loop, {11, -1}), 11);
    EXPECT_EQ(f.audio().play(other, {11, -1}), 11);
    EXPECT_EQ(f.audio().channelFile(11), "second.wav");
    // Numbers outside the channels play nothing.
    EXPECT_EQ(f.audio().play(loop, {AudioService::kChannelCount + 1, 0}), 0);
    EXPECT_EQ(f.audio().play(loop, {-3, 0}), 0);
}

TEST_P(AudioBothOutputs, StopAllStopsEveryChannelFadingOnesToo) {
    AudioFixture f(GetParam());
    SoundHandle loop = f.audio().loadSound("second.wav");
    f.audio().play(loop, {0, -1});
    f.audio().play(loop, {0, -1});
    f.audio().play(loop, {11, -1});
    ASSERT_TRUE(f.audio().fadeOut(11, 1000));
    f.step(5);
    ASSERT_TRUE(f.audio().isFading(11));

    f.audio().stopAll();
    EXPECT_EQ(f.audio().playingCount(), 0);
    EXPECT_FALSE(f.audio().isFading(11));
    // The stopped fade does not come back to stop a later sound on its channel.
    EXPECT_EQ(f.audio().play(loop, {11, -1}), 11);
    f.step(60);
    EXPECT_TRUE(f.audio().isPlaying(11));
    EXPECT_TRUE(f.recordsOf(SoundOp::FadeEnd).empty());
}

TEST_P(AudioBothOutputs, FadeRampsToSilenceAndStopsItsChannel) {
    AudioFixture f(GetParam());
    SoundHandle ocean = f.audio().loadSound("second.wav");
    f.step(3);  // 100 ms
    ASSERT_EQ(f.audio().play(ocean, {11, -1}), 11);
    ASSERT_TRUE(f.audio().setVolume(11, 0.5));
    ASSERT_TRUE(f.audio().fadeOut(11, 1000));

    // Half way (600 ms, frame 18) the level is half the channel's volume.
    f.step(15);
    EXPECT_NEAR(f.audio().effectiveVolume(11), 0.25, 1e-9);
    EXPECT_TRUE(f.audio().isFading(11));
    // 1000 ms after it began (1100 ms: frame 33) the channel is stopped, not before.
    EXPECT_EQ(f.frameChannelEnds(11), 33);
    auto fadeEnds = f.recordsOf(SoundOp::FadeEnd);
    ASSERT_EQ(fadeEnds.size(), 1u);
    EXPECT_DOUBLE_EQ(fadeEnds[0].timeMs, 1100.0);
    EXPECT_EQ(fadeEnds[0].file, "second.wav");
    // The channel keeps its own volume for the next sound played on it.
    EXPECT_DOUBLE_EQ(f.audio().volume(11), 0.5);

    // A fade of a silent channel does nothing.
    const auto before = f.audio().records().size();
    EXPECT_FALSE(f.audio().fadeOut(11, 1000));
    EXPECT_FALSE(f.audio().fadeOut(5, 1000));
    EXPECT_EQ(f.audio().records().size(), before);
}

TEST_P(AudioBothOutputs, ReleasedSoundHeldByAnEmitterPlaysNothing) {
    AudioFixture f(GetParam());
    SoundHandle pop = f.audio().loadSound("half.wav");
    SoundHandle emitterCopy = pop;  // what the splat emitter keeps
    std::function<void()> emitterSound = f.audio().player(emitterCopy);

    emitterSound();
    EXPECT_EQ(f.audio().playingCount(), 1);

    // The scene releases its sounds before it cleans up the particles.
    f.audio().release(pop);
    EXPECT_EQ(f.audio().playingCount(), 0);
    EXPECT_FALSE(pop.alive());
    EXPECT_FALSE(emitterCopy.alive());
    EXPECT_EQ(emitterCopy.file(), "half.wav");

    const auto before = f.audio().records().size();
    emitterSound();  // a late start of the emitter
    EXPECT_EQ(f.audio().play(emitterCopy), 0);
    f.audio().release(emitterCopy);  // again: nothing
    f.audio().release(SoundHandle{});
    EXPECT_EQ(f.audio().playingCount(), 0);
    EXPECT_EQ(f.audio().records().size(), before);
}

TEST_P(AudioBothOutputs, UnloadableFilesGiveDeadHandles) {
    AudioFixture f(GetParam());
    std::vector<std::string> lines;
    eng::ScopedLogSink sink([&](eng::LogLevel, std::string_view m) { lines.emplace_back(m); });
    for (const char* file : {"missing.wav", "garbage.wav", ""}) {
        SCOPED_TRACE(file);
        lines.clear();
        SoundHandle h = f.audio().loadSound(file);
        EXPECT_FALSE(h.alive());
        EXPECT_EQ(h.lengthMs(), 0.0);
        EXPECT_EQ(f.audio().play(h), 0);
        EXPECT_FALSE(lines.empty());
    }
    EXPECT_EQ(f.recordsOf(SoundOp::LoadFailed).size(), 3u);
    EXPECT_EQ(f.audio().playingCount(), 0);
}

TEST(Audio, HandlesAndPlayersOutliveTheService) {
    TempFolder folder;
    AudioFixture::writeFixtures(folder);
    SoundHandle kept;
    std::function<void()> player;
    {
        AudioService audio(folder.path(), [] { return 0.0; });
        kept = audio.loadSound("half.wav");
        player = audio.player(kept);
        player();
        EXPECT_TRUE(audio.isPlaying(1));
    }
    EXPECT_FALSE(kept.alive());
    player();  // the service is gone: nothing, and no crash
    // A handle from one service is dead to another.
    AudioService second(folder.path(), [] { return 0.0; });
    SoundHandle foreign;
    {
        AudioService first(folder.path(), [] { return 0.0; });
        foreign = first.loadSound("half.wav");
        EXPECT_EQ(second.play(foreign), 0);
    }
}

TEST(Audio, MasterVolumeIsClampedAndReadBackExactly) {
    AudioService audio(
        {}, [] { return 0.0; }, AudioOutput::Silent);
    struct Case {
        double set;
        double expected;
    };
    const Case cases[] = {{0.3, 0.3},  {0.95 + 0.1, 1.0}, {0.05 - 0.1, 0.0}, {2.0, 1.0},
                          {-1.0, 0.0}, {0.0, 0.0},        {1.0, 1.0}};
    for (const Case& c : cases) {
        audio.setMasterVolume(c.set);
        EXPECT_EQ(audio.masterVolume(), c.expected) << "set " << c.set;
    }
    audio.setMasterVolume(0.7);
    audio.setMasterVolume(std::nan(""));
    EXPECT_EQ(audio.masterVolume(), 0.7);

    // Eleven steps of 0.1 down from 1 end exactly at 0 and never below; eleven up end exactly at 1.
    audio.setMasterVolume(1.0);
    for (int i = 0; i < 11; ++i) {
        if (audio.masterVolume() > 0) audio.setMasterVolume(audio.masterVolume() - 0.1);
        EXPECT_GE(audio.masterVolume(), 0.0);
    }
    EXPECT_EQ(audio.masterVolume(), 0.0);
    for (int i = 0; i < 11; ++i)
        if (audio.masterVolume() < 1) audio.setMasterVolume(audio.masterVolume() + 0.1);
    EXPECT_EQ(audio.masterVolume(), 1.0);
}

TEST(Audio, ChannelVolumesAreClampedAndRecorded) {
    AudioService audio(
        {}, [] { return 0.0; }, AudioOutput::Silent);
    EXPECT_DOUBLE_EQ(audio.volume(11), 1.0);
    EXPECT_TRUE(audio.setVolume(11, 0.5));
    EXPECT_TRUE(audio.setVolume(3, 7.0));
    EXPECT_DOUBLE_EQ(audio.volume(3), 1.0);
    EXPECT_FALSE(audio.setVolume(0, 0.5));
    EXPECT_FALSE(audio.setVolume(3, std::nan("")));
    EXPECT_DOUBLE_EQ(audio.volume(11), 0.5);
    ASSERT_FALSE(audio.records().empty());
    EXPECT_EQ(audio.records().front().op, SoundOp::SetVolume);
    EXPECT_EQ(audio.records().front().channel, 11);
    EXPECT_DOUBLE_EQ(audio.records().front().volume, 0.5);
}

#ifdef SABLEWING_HAVE_LAME
// One second of a sine as MP3, encoded on the spot.
void writeSineMp3(const services_test::fs::path& file) {
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    ASSERT_GE(lame_init_params(lame), 0);
    std::vector<short> pcm(kRate);
    for (int i = 0; i < kRate; ++i)
        pcm[static_cast<std::size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 220 * i / kRate));
    std::vector<unsigned char> out(kRate * 2 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), kRate, out.data(), static_cast<int>(out.size()));
    ASSERT_GE(n, 0);
    int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    ASSERT_GE(m, 0);
    lame_close(lame);
    services_test::writeBytes(
        file, std::string(reinterpret_cast<char*>(out.data()), static_cast<std::size_t>(n + m)));
}

TEST(Audio, StreamDecodesAnMp3WholeAndLoopsOnTheReservedChannel) {
    AudioFixture f(AudioOutput::Device);
    writeSineMp3(f.folder() / "ocean.mp3");
    SoundHandle ocean = f.audio().loadStream("ocean.mp3");
    ASSERT_TRUE(ocean.alive());
    EXPECT_TRUE(ocean.isStream());
    // The decoder's delay and padding add a little to the second that was encoded.
    EXPECT_GT(ocean.lengthMs(), 990.0);
    EXPECT_LT(ocean.lengthMs(), 1200.0);
    EXPECT_EQ(f.audio().play(ocean, {11, -1}), 11);
    f.step(120);
    EXPECT_TRUE(f.audio().isPlaying(11));
    EXPECT_EQ(f.recordsOf(SoundOp::LoadStream).size(), 1u);
}
#endif

}  // namespace
