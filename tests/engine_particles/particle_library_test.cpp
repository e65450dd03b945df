// The library on the headless runtime: emitters as display objects in the real tree, particles drawn
// at the emitter's place in the stacking, clean-up against the tree's own destruction.
#include "engine/particles/particle_library.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/audio_service.hpp"
#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/runtime.hpp"
#include "engine/util/rng.hpp"
#include "tests/engine_particles/sample_types.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDotImage = "dot.png";
constexpr const char* kPopSound = "pop.wav";

// 0.1 s of 16-bit mono silence at 22050 Hz.
void writeWav(const fs::path& path) {
    // 2205 samples of 2 bytes make 4410 data bytes. The RIFF size counts what follows its own 8
    // bytes, so it is 36 header bytes plus the data, 4446.
    const std::uint32_t rate = 22050, samples = 2205, dataBytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Writes the value's bytes as they lie in memory, so the header comes out right on a
    // little-endian machine, the order WAV uses.
    auto u32 = [&f](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    const std::vector<char> zeros(dataBytes, 0);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// A temporary asset folder with one small opaque white image.
fs::path makeAssets() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests in one process reuse the same path, one after the other, since TearDown removes it.
    const fs::path dir = fs::temp_directory_path() / ("particles_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    IMG_SavePNG(s, (dir / kDotImage).string().c_str());
    SDL_FreeSurface(s);
    writeWav(dir / kPopSound);
    return dir;
}

// A type that stands still at full opacity, 10×10 units: easy to find in the picture.
ParticleProperties dot() {
    // The life of 10000 ms is 300 frames, longer than any test here steps, so particle counts can
    // be added up without losses. Speed, fades and the rest stay at the defaults of
    // ParticleProperties.
    ParticleProperties p;
    p.imagePath = kDotImage;
    p.imageWidth = 10;
    p.imageHeight = 10;
    p.lifeTime = 10000;
    return p;
}

ParticleProperties fairyDust() {
    return test::fairyDustType(kDotImage);
}

// Gives each test a fresh 480×320 headless runtime, a silent audio service and a particle library
// joined to both. Tests may reset the runtime or the audio service early to try other orders of
// destruction; TearDown copes, as resetting an empty pointer does nothing.
struct LibraryFixture : ::testing::Test {
    fs::path assets = makeAssets();
    // Not owned: the runtime takes the backend over in SetUp, so this pointer is good only while
    // rt lives.
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<ParticleLibrary> particles;

    void SetUp() override {
        auto b = std::make_unique<HeadlessBackend>(480, 320);
        backend = b.get();
        ASSERT_TRUE(backend->ok());
        RuntimeSettings settings;
        settings.assetRoot = assets.string();
        rt = std::make_unique<Runtime>(std::move(b), settings);
        // The clock looks rt up at each call instead of keeping a pointer to the runtime, and
        // reads 0 once the runtime is gone. Audio is reset before rt in TearDown, but one test
        // ends the runtime first.
        audio = std::make_unique<AudioService>(
            assets, [this] { return rt ? rt->timeMs() : 0.0; }, AudioOutput::Silent);
        particles = std::make_unique<ParticleLibrary>(rt->display(), audio.get(), 99u);
        // As the puzzle does: the library's update first in a frame listener.
        rt->addFrameListener([this](const FrameEvent&) { particles->update(); });
    }
    void TearDown() override {
        // The library goes first because it was built on the display and the audio service. From
        // here on no frame may be stepped: the frame listener uses particles without checking it.
        particles.reset();
        audio.reset();
        rt.reset();
        fs::remove_all(assets);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    // The test images are white and the cover is black, so a red value above 200 means that a
    // particle shows at this pixel.
    bool lit(int px, int py) const { return backend->pixel(px, py).r > 200; }
    // Counts the play requests that the audio service recorded for this file. Its records are the
    // evidence here, as the output is silent.
    int plays(const char* file) const {
        int n = 0;
        for (const SoundRecord& r : audio->records()) n += r.op == SoundOp::Play && r.file == file;
        return n;
    }
};

TEST_F(LibraryFixture, EachStartPlaysTheSoundOnceAndAReleasedSoundNothing) {
    ASSERT_TRUE(particles->newEmitter("E3", -100, -100, 0, false, false));
    ASSERT_TRUE(particles->newParticleType("BigSplat", dot()));
    ASSERT_TRUE(particles->attach("E3", "BigSplat", 6, 500, 0));
    SoundHandle pop = audio->loadSound(kPopSound);
    ASSERT_TRUE(pop);
    ASSERT_TRUE(particles->setEmitterSound("E3", pop, PlayOptions{0, 0}));
    // An emitter name that was never made is refused with false.
    EXPECT_FALSE(particles->setEmitterSound("E9", pop));
    particles->start("E3", true);
    steps(2);
    // Started again after 2 frames, well within the 500 ms of the attachment: the second burst
    // must add to the first, not replace it.
    particles->start("E3", true);
    steps(40);
    EXPECT_EQ(plays(kPopSound), 2) << "one play per start, none from the update";
    // Two bursts of 6. Only 42 frames have passed of the 300 a dot lives, so none has retired, and
    // being off screen at (-100, -100) does not remove them either.
    EXPECT_EQ(particles->particleCount("E3"), 12u);

    // The scene releases its sounds before the particle clean-up; a start in between is silent.
    audio->release(pop);
    // The released sound does not make the start fail: it still returns true and sends 6 more, 12
    // + 6 = 18, while the play count stays at 2.
    EXPECT_TRUE(particles->start("E3", true));
    steps(1);
    EXPECT_EQ(plays(kPopSound), 2);
    EXPECT_EQ(particles->particleCount("E3"), 18u);
    particles->cleanUp();
    // The clean-up frees no sound: a sound still held elsewhere stays loaded.
    SoundHandle chime = audio->loadSound(kPopSound);
    ASSERT_TRUE(particles->newEmitter("E1", 0, 0, 0, false, false));
    ASSERT_TRUE(particles->setEmitterSound("E1", chime));
    particles->cleanUp();
    EXPECT_TRUE(chime.alive());
    // The audio service going first leaves a silent emitter, not a crash.
    ASSERT_TRUE(particles->newEmitter("E1", 0, 0, 0, false, false));
    ASSERT_TRUE(particles->setEmitterSound("E1", chime));
    // The emitter still has its sound set and chime is still held here; the start must succeed
    // with no service to play it.
    audio.reset();
    EXPECT_TRUE(particles->start("E1"));
}

TEST_F(LibraryFixture, FairyDustSnapSendsTenFromThePieceAndNothingBefore) {
    ASSERT_TRUE(particles->newEmitter("E1", 10, 20, 0, false, false));
    ASSERT_TRUE(particles->newParticleType("FairyDust", fairyDust()));
    ASSERT_TRUE(particles->attach("E1", "FairyDust", 20, 500, 0));
    Handle<EmitterObject> emitter = particles->getEmitter("E1");
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->parentGroup(), &rt->stage()) << "made on top of the stage";
    // Moved after creation and before the start, so particles must be born here and not at the
    // (10, 20) given to newEmitter.
    emitter->setPosition(348, 254);
    steps(30);
    EXPECT_EQ(particles->particleCount("E1"), 0u) << "idle until started";

    ASSERT_TRUE(particles->start("E1"));
    emitter->setPosition(100, 100);  // the next snap's piece; this burst stays put
    std::size_t born = 0;
    for (int frame = 0; frame < 15; ++frame) {
        rt->step();
        const auto& ps = particles->world().findEmitter("E1")->particles;
        // Looks only at the particles added in this frame, since older ones may have moved away
        // from their birthplace. This relies on new particles going to the end of the list and on
        // none retiring during these 15 frames, which would shift the indices.
        for (std::size_t i = born; i < ps.size(); ++i) {
            EXPECT_DOUBLE_EQ(ps[i].x, 348);
            EXPECT_DOUBLE_EQ(ps[i].y, 254);
        }
        born = ps.size();
    }
    // 20 a second for 500 ms is 10, spread over 15 frames. The 15 further steps below show that
    // nothing is sent after the duration ends and that all ten are still alive.
    EXPECT_EQ(born, 10u);
    steps(15);
    EXPECT_EQ(particles->particleCount("E1"), 10u);
}

TEST_F(LibraryFixture, ParticlesDrawAtTheEmittersPlaceInItsParentsCoordinates) {
    Handle<Group> scene = rt->display().newGroup();
    scene->setPosition(100, 0);
    ASSERT_TRUE(particles->newEmitter("E3", -100, -100, 0, false, false));
    ASSERT_TRUE(particles->newParticleType("Dot", dot()));
    ASSERT_TRUE(particles->attach("E3", "Dot", 1, 500, 0));
    Handle<EmitterObject> emitter = particles->getEmitter("E3");
    // Takes the emitter off the stage and into the group, so the positions set below are in the
    // group's coordinates.
    ASSERT_TRUE(scene->insert(emitter));
    // A cover above the emitter in the same group hides the particle...
    Handle<Rect> cover = rt->display().newRect(scene, 50, 50, 40, 40);
    cover->setFillColor(0, 0, 0);
    emitter->setPosition(50, 50);
    emitter->setRotation(45);  // turning the object does not turn a standing particle's place
    // A single burst is needed here: spread over 500 ms, an amount of 1 comes to half a particle
    // and would send none.
    ASSERT_TRUE(particles->start("E3", true));
    rt->step();
    // Makes sure the particle exists, so the dark pixel checked next is due to the cover and not
    // to an empty emitter.
    ASSERT_EQ(particles->particleCount("E3"), 1u);
    EXPECT_FALSE(lit(150, 50));
    // ...until the emitter is raised above it; the particle is at (50, 50) of the group, so x 150.
    emitter->toFront();
    rt->step();
    EXPECT_TRUE(lit(150, 50));
    // Dark at stage x 50: the group's offset of 100 has been applied to the particle, not just to
    // the emitter.
    EXPECT_FALSE(lit(50, 50));
    // Moving the emitter or its group later: the particle keeps its place in the group.
    emitter->setPosition(200, 200);
    rt->step();
    EXPECT_TRUE(lit(150, 50));
    // The particle follows its group, though not its emitter: with the offset gone, group x 50 is
    // now stage x 50.
    scene->setPosition(0, 0);
    rt->step();
    EXPECT_TRUE(lit(50, 50));
    EXPECT_FALSE(lit(150, 50));
    // A hidden emitter hides its particles.
    emitter->setVisible(false);
    rt->step();
    EXPECT_FALSE(lit(50, 50));
}

TEST_F(LibraryFixture, CleanUpDestroysEmittersWhereverInsertedAndFreesTheNames) {
    Handle<Group> scene = rt->display().newGroup();
    for (const char* name : {"E1", "E3"}) {
        ASSERT_TRUE(particles->newEmitter(name, 348, 254, 0, false, false));
        ASSERT_TRUE(scene->insert(particles->getEmitter(name)));
    }
    ASSERT_TRUE(particles->newParticleType("FairyDust", fairyDust()));
    ASSERT_TRUE(particles->attach("E1", "FairyDust", 20, 500, 0));
    Handle<EmitterObject> e1 = particles->getEmitter("E1");
    particles->start("E1");
    steps(5);
    // Taken after both emitters moved into the scene, so the clean-up should leave this number as
    // it is; the scene itself stays on the stage, empty.
    const std::size_t stageChildren = rt->stage().numChildren();
    particles->cleanUp();
    // The handle is dead, so the object was destroyed and not merely taken out of its group.
    EXPECT_FALSE(e1.alive());
    EXPECT_EQ(scene->numChildren(), 0u);
    EXPECT_EQ(rt->stage().numChildren(), stageChildren);
    EXPECT_EQ(particles->emitterCount(), 0u);
    EXPECT_EQ(particles->particleTypeCount(), 0u);
    EXPECT_EQ(particles->liveParticles(), 0u);
    EXPECT_FALSE(particles->getEmitter("E1"));
    steps(3);  // nothing left to update or draw

    // The same names must be accepted again, and the new emission must send its full 10, with
    // nothing carried over from the one cut off after 5 frames.
    ASSERT_TRUE(particles->newEmitter("E1", 10, 20, 0, false, false));
    ASSERT_TRUE(particles->newParticleType("FairyDust", fairyDust()));
    ASSERT_TRUE(particles->attach("E1", "FairyDust", 20, 500, 0));
    ASSERT_TRUE(particles->start("E1"));
    steps(15);
    EXPECT_EQ(particles->particleCount("E1"), 10u);
}

TEST_F(LibraryFixture, GroupDestroyedBeforeOrAfterCleanUp) {
    // Both passes use the names E1 and Dot, so the second also needs the first pass's clean-up to
    // have freed them.
    for (bool groupFirst : {true, false}) {
        Handle<Group> scene = rt->display().newGroup();
        ASSERT_TRUE(particles->newEmitter("E1", 348, 254, 0, false, false));
        ASSERT_TRUE(particles->newParticleType("Dot", dot()));
        ASSERT_TRUE(particles->attach("E1", "Dot", 20, 500, 0));
        Handle<EmitterObject> e1 = particles->getEmitter("E1");
        scene->insert(e1);
        particles->start("E1");
        steps(3);
        if (groupFirst) {
            // Removing the group destroys the emitter inside it behind the library's back. Lookup
            // and start must then fail quietly, and the next steps still call the library's update
            // through the frame listener.
            scene->removeSelf();
            EXPECT_FALSE(e1.alive());
            EXPECT_FALSE(particles->getEmitter("E1"));
            EXPECT_FALSE(particles->start("E1"));
            steps(2);
            particles->cleanUp();
        } else {
            particles->cleanUp();
            EXPECT_FALSE(e1.alive());
            // The other order: the group is removed after its emitter has already been destroyed,
            // so it must not hold on to the dead child.
            scene->removeSelf();
            steps(2);
        }
        EXPECT_EQ(particles->emitterCount(), 0u) << groupFirst;
        EXPECT_EQ(particles->liveParticles(), 0u) << groupFirst;
    }
}

TEST_F(LibraryFixture, RuntimeEndingBeforeTheLibrary) {
    ASSERT_TRUE(particles->newEmitter("E1", 348, 254, 0, true, false));
    ASSERT_TRUE(particles->newParticleType("Dot", dot()));
    particles->attach("E1", "Dot", 20, 500, 0);
    particles->start("E1");
    steps(3);
    rt.reset();  // the display tree goes first
    // Called directly, since no runtime is left to run the frame listener. Both calls must cope
    // with an emitter whose display object went with the tree.
    particles->update();
    particles->cleanUp();
    EXPECT_EQ(particles->emitterCount(), 0u);
}

TEST_F(LibraryFixture, TheScenesGeneratorIsNeverDrawnFrom) {
    // Same seed, drawn in pairs: the two stay equal only as long as neither sequence moves on by
    // itself. The library has its own seed, 99, from SetUp.
    Random scene(1234u), reference(1234u);
    ASSERT_TRUE(particles->newEmitter("E3", 200, 200, 0, false, false));
    ASSERT_TRUE(particles->newParticleType("FairyDust", fairyDust()));
    ASSERT_TRUE(particles->attach("E3", "FairyDust", 6, 500, 0));
    for (int pop = 0; pop < 5; ++pop) {
        EXPECT_EQ(scene.random(1, 10), reference.random(1, 10));
        particles->start("E3", true);
        steps(4);
    }
    // Covers the last burst too, which comes after the loop's last comparison.
    EXPECT_EQ(scene.next(), reference.next());
}

}  // namespace
}  // namespace eng
