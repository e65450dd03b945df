// The library's registries and schedules, driven through a stand-in for the display tree.
#include "engine/particles/particle_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "tests/engine_particles/sample_types.hpp"

namespace eng {
namespace {

// Drives a particle world from outside: a test registers emitters and types, joins them with
// attach(), gives a start and then calls update() once per frame before it counts or measures the
// emitter's particles. The world asks the fake host for a display object per emitter and reads
// position and rotation back through it, so a test moves an emitter by writing to the view's
// fields. A frame counts as a thirtieth of a second, so 500 ms of emission spans 15 updates.
// Births come from update(), not from start().
class FakeHost;

// Must live on the heap, because both ways of ending it finish with delete this. The position and
// rotation are public so that tests can change them between frames.
class FakeView : public EmitterView {
  public:
    FakeView(FakeHost& host, ParticleEmitter& e, double x0, double y0)
        : host_(host), emitter_(&e), x(x0), y(y0) {}
    double viewX() const override { return x; }
    double viewY() const override { return y; }
    double viewRotation() const override { return rotation; }
    ParticleArea visibleArea() const override { return {}; }
    void destroyView() override;
    // The display tree destroys the object first (its group went).
    void destroyedByTree(ParticleWorld& world);

    FakeHost& host_;
    ParticleEmitter* emitter_;
    double x, y, rotation = 0;
};

class FakeHost : public ParticleHost {
  public:
    // The set keeps the same pointer that the world receives, so views still there when a test
    // ends can be freed.
    EmitterView* makeEmitterView(ParticleEmitter& e, double x, double y) override {
        auto* v = new FakeView(*this, e, x, y);
        views.insert(v);
        return v;
    }
    std::shared_ptr<void> loadImage(const ParticleProperties&) override { return std::make_shared<int>(1); }
    ~FakeHost() override {
        // Deletes directly, since destroyView() would erase from the set while this loop walks it
        // and invalidate the iterator.
        for (FakeView* v : views) delete v;
    }
    std::set<FakeView*> views;
    int destroyed = 0;
};

// The path on which the world ends the view. It is counted and taken out of the set before the
// delete, as host_ cannot be read afterwards.
void FakeView::destroyView() {
    ++host_.destroyed;
    host_.views.erase(this);
    delete this;
}

void FakeView::destroyedByTree(ParticleWorld& world) {
    // The world is told while the view still exists. The destroyed count stays as it is on this
    // path, which lets a test tell it apart from destroyView().
    if (emitter_) world.viewDestroyed(*emitter_);
    host_.views.erase(this);
    delete this;
}

// The downcast holds because the views in these tests come from FakeHost. An unknown name gives
// null, as does an emitter without a view.
FakeView* viewOf(ParticleWorld& w, const char* name) {
    ParticleEmitter* e = w.findEmitter(name);
    return e ? static_cast<FakeView*>(e->view) : nullptr;
}

ParticleProperties fairyDust() {
    return test::fairyDustType("colored_stars.png");
}

struct WorldFixture : ::testing::Test {
    // Declared before the world, which is built from it: members are destroyed in reverse order,
    // so the host outlives the world.
    FakeHost host;
    ParticleWorld world{host, 1234u};

    // The amount is a rate per second for a plain start, so 20 over 500 ms gives 10 particles,
    // while start(name, true) sends all 20 in one update. A failed ASSERT returns from this helper
    // only, and the calling test goes on.
    void makeDust(const char* emitter = "E1", int amount = 20) {
        ASSERT_TRUE(world.newEmitter(emitter, 10, 20, 0, false, false));
        ASSERT_TRUE(world.newParticleType("FairyDust", fairyDust()));
        ASSERT_TRUE(world.attach(emitter, "FairyDust", amount, 500, 0));
    }
    // The emitter must exist, since the result of the lookup is used unchecked.
    std::size_t count(const char* name) { return world.findEmitter(name)->particles.size(); }
};

TEST_F(WorldFixture, FairyDustStartSendsTenOverFifteenFramesFromTheStartPoint) {
    makeDust();
    FakeView* v = viewOf(world, "E1");
    v->x = 348;
    v->y = 254;
    ASSERT_TRUE(world.start("E1"));
    EXPECT_EQ(count("E1"), 0u) << "nothing is born without an update";
    v->x = 50;  // moved after the start: the burst stays where it began
    v->y = 60;
    std::size_t seen = 0;
    for (int frame = 1; frame <= 15; ++frame) {
        world.update();
        const auto& ps = world.findEmitter("E1")->particles;
        EXPECT_GE(ps.size(), seen);
        // Looks only at the particles added in this frame, as older ones have already moved away.
        // This relies on new particles going to the end of the list and on none being retired
        // during the 15 frames.
        for (std::size_t i = seen; i < ps.size(); ++i) {
            EXPECT_DOUBLE_EQ(ps[i].x, 348) << "frame " << frame;
            EXPECT_DOUBLE_EQ(ps[i].y, 254) << "frame " << frame;
        }
        seen = ps.size();
        if (frame == 1) {
            // A rate of 20 per second makes 0.67 of a particle in one frame, and the first is
            // already out.
            EXPECT_EQ(seen, 1u);
        }
    }
    EXPECT_EQ(seen, 10u);
    for (int frame = 0; frame < 30; ++frame) world.update();
    EXPECT_EQ(count("E1"), 10u) << "no more after the duration, and none retired yet";
    // These bring the total to 165 frames, or 5500 ms. The last birth was at 500 ms, so even a
    // life of 4000 ms has ended by 4500 ms.
    for (int frame = 0; frame < 120; ++frame) world.update();
    EXPECT_EQ(count("E1"), 0u) << "all gone well within their 4000 ms";
}

// A single burst ignores the rate: 3 per second over 500 ms would come to 1.5, yet all 3 appear in
// the first update and the second adds none. Both rounds share one world, hence an emitter name
// for each amount.
TEST_F(WorldFixture, SingleBurstsOfThreeAndSix) {
    for (int amount : {3, 6}) {
        const std::string name = "E3-" + std::to_string(amount);
        ASSERT_TRUE(world.newEmitter(name, -100, -100, 0, false, false));
        ASSERT_TRUE(world.newParticleType("BigSplat", fairyDust()));
        ASSERT_TRUE(world.attach(name, "BigSplat", amount, 500, 0));
        ASSERT_TRUE(world.start(name, true));
        world.update();
        EXPECT_EQ(world.findEmitter(name)->particles.size(), static_cast<std::size_t>(amount));
        world.update();
        EXPECT_EQ(world.findEmitter(name)->particles.size(), static_cast<std::size_t>(amount));
    }
}

TEST_F(WorldFixture, StartDuringEmissionRestartsAndLivingParticlesGoOn) {
    makeDust();
    FakeView* v = viewOf(world, "E1");
    v->x = 100;
    world.start("E1");
    for (int i = 0; i < 7; ++i) world.update();
    // Seven frames at 20 per second make 4.67, which has become 5 births.
    ASSERT_EQ(count("E1"), 5u);
    v->x = 300;  // a second snap within 500 ms, at another piece
    world.start("E1");
    for (int i = 0; i < 15; ++i) world.update();
    const auto& ps = world.findEmitter("E1")->particles;
    // The 5 living particles stay and the second start adds its full 10, not just what was left of
    // the first.
    ASSERT_EQ(ps.size(), 15u);
    int atSecond = 0;
    // Particles of the second start are born 200 to the right of the first point. Some of the
    // first five may also have drifted more than 60 away, so the count is checked as a minimum.
    for (const Particle& p : ps) atSecond += std::abs(p.x - 100) > 60;
    EXPECT_GE(atSecond, 10);  // the ten of the second start came from the second piece
}

TEST_F(WorldFixture, LoopingEmitterStartsAgainWhenItRunsOut) {
    ASSERT_TRUE(world.newEmitter("fire", 375, 270, 0, true, true));
    ASSERT_TRUE(world.newParticleType("FireParticles", fairyDust()));
    ASSERT_TRUE(world.attach("fire", "FireParticles", 20, 500, 0));
    world.start("fire");
    std::size_t born = 0, before = 0;
    for (int i = 0; i < 60; ++i) {
        world.update();
        const auto& ps = world.findEmitter("fire")->particles;
        // Adds growth only. The sizes are unsigned, so subtracting after a shrink would wrap to a
        // huge number.
        if (ps.size() > before) born += ps.size() - before;
        before = ps.size();
    }
    EXPECT_GE(born, 20u);  // two emissions of ten in 60 frames (fewer only if some died, which they don't)
}

// Each case has its own host and world, so the same names can be registered twice. With y growing
// downward, 30 frames at a speed of 90 per second carry the particle 90 up, from (100, 100) to
// (100, 10). With the quarter turn applied, the same flight ends at (190, 100).
TEST_F(WorldFixture, EmitterRotationTurnsTheEmissionOnlyForTypesThatUseIt) {
    // A narrow upward jet from an emitter turned a quarter to the right.
    struct Case {
        bool useRotation;
        double dx, dy;
    };
    for (const Case c : {Case{true, 90, 0}, Case{false, 0, -90}}) {
        FakeHost h;
        ParticleWorld w(h, 5u);
        ParticleProperties jet;
        jet.velocityStart = 90;
        jet.lifeTime = 5000;
        jet.useEmitterRotation = c.useRotation;
        ASSERT_TRUE(w.newEmitter("E3", 100, 100, 0, false, false));
        ASSERT_TRUE(w.newParticleType("Jet", jet));
        ASSERT_TRUE(w.attach("E3", "Jet", 1, 500, 0));
        static_cast<FakeView*>(w.findEmitter("E3")->view)->rotation = 90;
        w.start("E3", true);
        for (int i = 0; i < 31; ++i) w.update();  // born in the first, then 30 frames of flight
        const Particle& p = w.findEmitter("E3")->particles.at(0);
        EXPECT_NEAR(p.x - 100, c.dx, 1e-6) << c.useRotation;
        EXPECT_NEAR(p.y - 100, c.dy, 1e-6) << c.useRotation;
    }
}

// Two starts give two plays although 12 particles are born and 41 updates run, so the sound
// follows the start and not the births or frames.
TEST_F(WorldFixture, EachStartPlaysTheSoundOnce) {
    makeDust("E3", 6);
    int plays = 0;
    ASSERT_TRUE(world.setEmitterSound("E3", [&plays] { ++plays; }));
    world.start("E3", true);
    world.update();
    world.start("E3", true);
    for (int i = 0; i < 40; ++i) world.update();
    EXPECT_EQ(plays, 2);
}

TEST_F(WorldFixture, BadCallsGiveFalseAndChangeNothing) {
    makeDust();
    EXPECT_FALSE(world.newEmitter("E1", 0, 0, 0, false, false)) << "name in use";
    EXPECT_FALSE(world.newEmitter("", 0, 0, 0, false, false));
    EXPECT_FALSE(world.attach("E9", "FairyDust", 1, 1, 0));
    EXPECT_FALSE(world.attach("E1", "Nothing", 1, 1, 0));
    EXPECT_FALSE(world.start("E9"));
    EXPECT_FALSE(world.setEmitterScale("E1", 0));
    EXPECT_FALSE(world.setEmitterScale("E1", std::nan("")));
    EXPECT_FALSE(world.setEmitterSound("E9", [] {}));
    EXPECT_EQ(world.emitterCount(), 1u);
    // A normal start still gives the usual ten, which shows that the refused calls left the
    // emitter and its attachment working.
    world.start("E1");
    for (int i = 0; i < 15; ++i) world.update();
    EXPECT_EQ(count("E1"), 10u);
}

TEST_F(WorldFixture, NumbersThatAreNotFiniteTakeTheDefaults) {
    ParticleProperties bad = fairyDust();
    // A comparison with NaN is false, so an age test against this lifetime could never succeed and
    // the particle would stay for good. The default has to replace it before any particle is born.
    bad.lifeTime = std::nan("");
    bad.velocityStart = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(world.newEmitter("E1", 0, 0, 0, false, false));
    ASSERT_TRUE(world.newParticleType("Bad", bad));
    ASSERT_TRUE(world.attach("E1", "Bad", 6, 500, 0));
    world.start("E1", true);
    world.update();
    ASSERT_EQ(count("E1"), 6u);
    EXPECT_TRUE(std::isfinite(world.findEmitter("E1")->particles[0].speed));
    for (int i = 0; i < 40; ++i) world.update();
    EXPECT_EQ(count("E1"), 0u) << "retired at the default lifetime";
}

// The second start needs no new attach(): the emitter picks up the new definition by name. The
// first 20 particles keep the type they were born with, so the front of the list shows width 128
// and the back shows 10.
TEST_F(WorldFixture, RedefinedTypeReplacesForNewParticlesOnly) {
    makeDust();
    world.start("E1", true);
    world.update();
    ParticleProperties big = fairyDust();
    big.imageWidth = 10;
    ASSERT_TRUE(world.newParticleType("FairyDust", big));
    EXPECT_EQ(world.particleTypeCount(), 1u);
    world.start("E1", true);
    world.update();
    const auto& ps = world.findEmitter("E1")->particles;
    ASSERT_EQ(ps.size(), 40u);
    EXPECT_EQ(ps.front().type->props.imageWidth, 128);
    EXPECT_EQ(ps.back().type->props.imageWidth, 10);
}

TEST_F(WorldFixture, CleanUpFreesEveryNameAndDestroysTheDisplayObjects) {
    makeDust();
    ASSERT_TRUE(world.newEmitter("E3", -100, -100, 0, false, false));
    world.start("E1");
    for (int i = 0; i < 5; ++i) world.update();
    world.cleanUp();
    // One for each emitter, including E3, which was never started but had its display object from
    // the moment it was made.
    EXPECT_EQ(host.destroyed, 2);
    EXPECT_TRUE(host.views.empty());
    EXPECT_EQ(world.emitterCount(), 0u);
    EXPECT_EQ(world.particleTypeCount(), 0u);
    EXPECT_EQ(world.liveParticles(), 0u);
    world.update();  // nothing left to update
    EXPECT_FALSE(world.start("E1"));
    // The next entry makes everything again under the same names.
    makeDust();
    ASSERT_TRUE(world.start("E1"));
    for (int i = 0; i < 15; ++i) world.update();
    EXPECT_EQ(count("E1"), 10u);
}

// The particles go as soon as the world hears of the loss, without waiting for an update. The
// later cleanUp() must not touch the dead view, and afterwards the name E1 can be taken again.
TEST_F(WorldFixture, DisplayObjectDestroyedFirstThenCleanUp) {
    makeDust();
    world.start("E1");
    world.update();
    viewOf(world, "E1")->destroyedByTree(world);
    EXPECT_EQ(world.liveParticles(), 0u);
    EXPECT_FALSE(world.start("E1"));
    world.update();
    world.cleanUp();
    EXPECT_EQ(host.destroyed, 0) << "the object was already gone: not destroyed twice";
    EXPECT_TRUE(world.newEmitter("E1", 0, 0, 0, false, false));
}

// Each run builds its own world, so equal results mean that the numbers depend on the seed and on
// nothing shared between worlds. Twenty updates cover the whole 15-frame emission. The comparison
// with another seed rules out a match that comes from empty or constant lists.
TEST_F(WorldFixture, OwnRandomStreamIsReproducibleFromItsSeed) {
    auto positionsAfter = [](std::uint32_t seed) {
        FakeHost h;
        ParticleWorld w(h, seed);
        w.newEmitter("E1", 0, 0, 0, false, false);
        w.newParticleType("FairyDust", fairyDust());
        w.attach("E1", "FairyDust", 20, 500, 0);
        w.start("E1");
        for (int i = 0; i < 20; ++i) w.update();
        std::vector<double> xs;
        for (const Particle& p : w.findEmitter("E1")->particles) xs.push_back(p.x);
        return xs;
    };
    EXPECT_EQ(positionsAfter(7), positionsAfter(7));
    EXPECT_NE(positionsAfter(7), positionsAfter(8));
}

}  // namespace
}  // namespace eng
