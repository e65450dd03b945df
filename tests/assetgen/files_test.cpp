// Every file the game can ask for exists at each resolution with its exact pixel size; pony frames
// hold a pony inside their rectangles and nothing outside; sounds are well-formed, soft and not
// silent; and a second run of the generator writes the same bytes.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_dir.hpp"
#include "sheets/flag_sheet.hpp"
#include "sheets/piece_tables.hpp"
#include "sheets/pony_sheets.hpp"
#include "tools/assetgen/raster.hpp"
#include "tools/assetgen/sound.hpp"
#include "tools/assetgen/text.hpp"

namespace fs = std::filesystem;

namespace {

// One image the game asks for: the sizes are in content units, so a file's pixel size is w and h
// times its resolution factor. The "star" entry, 32 by 32, must be 64 by 64 pixels at @2x and 128
// by 128 at @4x.
struct Entry {
    std::string name;  // without extension
    std::string ext;
    int w;
    int h;
};

// Every image with three resolutions (plain, @2x, @4x), content size in units (the pony sheets: see
// ponySheets()).
std::vector<Entry> manifest() {
    std::vector<Entry> m = {
        {"splashscreen", ".jpg", 693, 360},
        {"splasheyes", ".png", 41, 14},
        {"splasheyesclosed", ".png", 41, 14},
        {"splashmouth", ".png", 43, 20},
        {"back", ".jpg", 387, 322},
        {"puzzleback2", ".png", 693, 360},
        {"castle", ".jpg", 385, 320},
        {"stream", ".jpg", 385, 320},
        {"forest", ".jpg", 385, 320},
        {"castleclose", ".jpg", 385, 320},
        {"rainbow", ".jpg", 385, 320},
        {"flower", ".png", 81, 83},
        {"forestfront", ".png", 385, 320},
        {"randomize", ".png", 36, 33},
        {"arrowwhite", ".png", 63, 64},
        {"star", ".png", 32, 32},
        {"colored_stars", ".png", 128, 128},
        {"multicolor-flower-emitter", ".png", 32, 32},
        {"ponysprites/titlepage", ".jpg", 693, 360},
        {"ponysprites/titletext", ".png", 494, 92},
        {"parentscircle", ".png", 155, 77},
        {"parents-button-en", ".png", 112, 28},
        {"settingsbutton", ".png", 57, 58},
        {"plain-banner", ".png", 270, 75},
        {"ad1pic", ".jpg", 170, 144},
        {"cancelbutton", ".png", 37, 37},
        {"puz2set", ".jpg", 162, 132},
        {"blankpuz", ".jpg", 162, 132},
        {"morebanners", ".png", 345, 41},
        {"ratebutton", ".png", 355, 58},
        {"titlepage", ".jpg", 600, 360},
        {"piratesprites/titletext", ".png", 439, 92},
        {"piratesprites/heroship", ".png", 385, 147},
        {"piratesprites/herosails", ".png", 385, 234},
        {"piratesprites/flags", ".png", sheets::flagSheetWidth, sheets::flagSheetHeight},
        {"piratesprites/wave3", ".png", 600, 140},
        {"piratesprites/wave3b", ".png", 600, 90},
        {"backbutton", ".png", 63, 63},
        {"ad3pic", ".jpg", 170, 144},
        {"flame2", ".png", 128, 128},
        {"smoke", ".png", 128, 128},
        {"snow", ".png", 64, 64},
    };
    for (int k = 1; k <= 12; ++k) {
        m.push_back({"puzzle" + std::to_string(k), ".jpg", 385, 320});
        m.push_back({"puz" + std::to_string(k), ".jpg", 182, 138});
    }
    for (int n : {9, 12, 16, 20, 24}) m.push_back({std::to_string(n) + "outline", ".png", 388, 320});
    for (int app : {1, 3, 5, 6, 7, 8}) m.push_back({"ad" + std::to_string(app) + "pic2", ".png", 105, 88});
    for (auto code : assetgen::languageCodes)
        for (int c : {1, 3})
            m.push_back({"ad" + std::to_string(c) + "-" + std::string(code), ".png", 365, 163});
    return m;
}

// The pony sheets: plain and @2x only (a 4x display draws the @2x sheet).
std::vector<Entry> ponySheets() {
    std::vector<Entry> m;
    // The list follows the shared descriptors, so a pony added there is checked here without an
    // edit. Each sheet is a square of 512 units.
    for (const auto& p : sheets::ponyDescriptors)
        m.push_back({"ponysprites/" + std::string(p.pony), ".png", 512, 512});
    return m;
}

// Pixel size from the file header, without decoding.
bool imageSize(const fs::path& p, int& w, int& h) {
    // A file that can't be opened yields no bytes, so both format branches are skipped and the
    // result is false, which callers report as missing or unreadable.
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    if (d.size() > 24 && d[0] == 0x89 && d[1] == 'P') {
        // In a PNG the header chunk comes first: 8 signature bytes, 4 of length and 4 of type put
        // the big-endian width at byte 16 and the height at byte 20.
        w = (d[16] << 24) | (d[17] << 16) | (d[18] << 8) | d[19];
        h = (d[20] << 24) | (d[21] << 16) | (d[22] << 8) | d[23];
        return true;
    }
    // Starting at 2 skips the start-of-image marker. The bound keeps the furthest byte read, i +
    // 8, inside the data.
    for (std::size_t i = 2; i + 9 < d.size();) {  // JPEG: walk the markers to the frame header
        if (d[i] != 0xff) return false;
        const int marker = d[i + 1];
        const std::size_t len = (static_cast<std::size_t>(d[i + 2]) << 8) | d[i + 3];
        // These three markers open a baseline, extended or progressive frame. After the marker and
        // length comes one byte of sample precision, so height starts at i + 5 and width, which
        // follows it, at i + 7.
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            h = (d[i + 5] << 8) | d[i + 6];
            w = (d[i + 7] << 8) | d[i + 8];
            return true;
        }
        // The segment length counts its own two bytes but not the two of the marker, hence the
        // extra 2.
        i += 2 + len;
    }
    return false;
}

}  // namespace

TEST(AssetFiles, EveryImageExistsAtEveryResolutionWithItsSize) {
    REQUIRE_ASSETS();
    int checked = 0;
    // An ASSERT inside this lambda leaves only the lambda, not the test. The remaining entries of
    // that list then go unchecked and the total at the end falls short as well.
    auto check = [&](const std::vector<Entry>& entries, std::initializer_list<int> factors) {
        for (const auto& e : entries)
            for (int k : factors) {
                const std::string file = e.name + (k == 1 ? "" : "@" + std::to_string(k) + "x") + e.ext;
                int w = 0, h = 0;
                ASSERT_TRUE(imageSize(assettest::assetDir() / file, w, h))
                    << file << " is missing or unreadable";
                EXPECT_EQ(w, e.w * k) << file;
                EXPECT_EQ(h, e.h * k) << file;
                ++checked;
            }
    };
    check(manifest(), {1, 2, 4});
    check(ponySheets(), {1, 2});
    // A @4x pony sheet would contradict the two-tier rule of ponySheets(), so its presence is a
    // failure, not a harmless extra.
    for (const auto& e : ponySheets())
        EXPECT_FALSE(fs::exists(assettest::assetDir() / (e.name + "@4x" + e.ext)));
    for (const auto& g : sheets::gridTables)
        for (int i = 1; i <= g.numberOfPieces; ++i) {
            const auto& f = *g.frame(i);
            const auto& r = *g.piece(i);
            for (int k : {2, 4}) {
                const std::string file = sheets::maskFileName(g.numberOfPieces, i, k == 2 ? "@2x" : "@4x");
                int w = 0, h = 0;
                ASSERT_TRUE(imageSize(assettest::assetDir() / file, w, h)) << file;
                // The mask is wider than the frame by the size of its offset on both sides,
                // whatever the offset's sign. A frame 100 wide with an offset of -10 needs (100 +
                // 20) * 2 = 240 pixels at @2x.
                EXPECT_EQ(w, (f.width + 2 * std::abs(r.maskOffsetX)) * k) << file;
                EXPECT_EQ(h, (f.height + 2 * std::abs(r.maskOffsetY)) * k) << file;
                ++checked;
            }
            // no 1x tier: no plain mask files
            EXPECT_FALSE(fs::exists(assettest::assetDir() / sheets::maskFileName(g.numberOfPieces, i, "")));
        }
    EXPECT_FALSE(fs::exists(assettest::assetDir() / "ad1-pt-PT.png"));
    // Guards against a loop that silently checked too little. 162 is two mask files for each of 81
    // pieces, the sum of 9, 12, 16, 20 and 24; it must change if a grid is added or removed.
    EXPECT_EQ(checked,
              static_cast<int>(manifest().size()) * 3 + static_cast<int>(ponySheets().size()) * 2 + 162);
}

TEST(AssetFiles, PonyFramesHoldAPonyAndNothingLiesOutside) {
    REQUIRE_ASSETS();
    for (const auto& p : sheets::ponyDescriptors)
        for (int k : {1, 2}) {
            const std::string file = "ponysprites/" + std::string(p.pony) + (k == 2 ? "@2x" : "") + ".png";
            const assetgen::Rgba img = assetgen::readImage(assettest::assetDir() / file);
            ASSERT_EQ(img.width, 512 * k) << file;
            std::vector<int> inFrame(4, 0);
            int outside = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    // Only fully transparent pixels are ignored, so even the faintest antialiased
                    // fringe beyond a frame counts as outside.
                    if (img.at(x, y)[3] == 0) continue;
                    int which = -1;
                    for (int i = 0; i < 4; ++i) {
                        // Descriptor frames are in plain-sheet units and have to be scaled to this
                        // file's pixels before the comparison. Right and bottom edges are
                        // exclusive, so adjoining frames don't share a pixel.
                        const auto f = sheets::scaled(p.frames[static_cast<std::size_t>(i)], k);
                        if (x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height) which = i;
                    }
                    if (which < 0)
                        ++outside;
                    else
                        ++inFrame[static_cast<std::size_t>(which)];
                }
            EXPECT_EQ(outside, 0) << file;
            for (int i = 0; i < 4; ++i) {
                const auto& f = p.frames[static_cast<std::size_t>(i)];
                // More than a quarter of the frame must be painted. The frame here is unscaled, so
                // k * k turns its area into pixels: 200 by 200 units at @2x is 160000 pixels, and
                // more than 40000 must show.
                EXPECT_GT(inFrame[static_cast<std::size_t>(i)], f.width * f.height * k * k / 4)
                    << file << " frame " << i + 1 << " is nearly empty";
            }
        }
}

namespace {

// The zero defaults double as the failure result: a file that can't be read as PCM leaves them in
// place, and the callers' checks on format or sample count then fail.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int> samples;
};

Wav readWav(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    Wav w;
    if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF") return w;
    auto u16 = [&](std::size_t i) { return d[i] | (d[i + 1] << 8); };
    auto u32 = [&](std::size_t i) { return static_cast<std::size_t>(u16(i) | (u16(i + 2) << 16)); };
    // Chunks begin at byte 12, after "RIFF", the size and the form type. Walking them by length
    // finds "fmt " and "data" even when other chunks lie between.
    for (std::size_t i = 12; i + 8 <= d.size();) {
        const std::string id(d.begin() + static_cast<std::ptrdiff_t>(i),
                             d.begin() + static_cast<std::ptrdiff_t>(i) + 4);
        const std::size_t len = u32(i + 4);
        // Format tag 1 is uncompressed PCM. With another tag the fields stay 0.
        if (id == "fmt " && u16(i + 8) == 1) {
            w.channels = u16(i + 10);
            w.rate = static_cast<int>(u32(i + 12));
            w.bits = u16(i + 22);
        } else if (id == "data") {
            // Stops at the chunk's end or the file's end, whichever comes first, and drops an odd
            // last byte. The cast to 16 bits restores the sign: 0xffff becomes -1.
            for (std::size_t k = 0; k + 1 < len && i + 8 + k + 1 < d.size(); k += 2)
                w.samples.push_back(static_cast<std::int16_t>(u16(i + 8 + k)));
        }
        // RIFF pads chunks of odd length with one byte that the length doesn't count; without this
        // step the next id would be read one byte early.
        i += 8 + len + (len & 1);
    }
    return w;
}

double db(double v) {
    // The factor 20 is for amplitudes: 0.5 gives about -6 dB. The floor keeps silence finite, at
    // -180 dB, instead of minus infinity.
    return 20 * std::log10(std::max(v, 1e-9));
}

}  // namespace

TEST(AssetFiles, SoundsAreSoftMatchedAndStartAtOnce) {
    REQUIRE_ASSETS();
    std::vector<double> loudness;
    for (const char* s : {"chime", "applause", "boing2", "return1", "button", "pop", "splashblink"}) {
        SCOPED_TRACE(s);
        const Wav w = readWav(assettest::assetDir() / (std::string(s) + ".wav"));
        ASSERT_EQ(w.channels, 1);
        ASSERT_EQ(w.rate, 44100);
        ASSERT_EQ(w.bits, 16);
        // At least 50 ms of sound: 44100 / 20 = 2205 samples.
        ASSERT_GT(w.samples.size(), 44100u / 20);
        double peak = 0, sum = 0;
        // The sample count stands for "nothing heard yet". As it is above 2205 here, a sound that
        // never passes the threshold also fails the 441-sample limit below.
        std::size_t firstSound = w.samples.size();
        for (std::size_t i = 0; i < w.samples.size(); ++i) {
            const double v = std::abs(w.samples[i]) / 32768.0;
            peak = std::max(peak, v);
            sum += v * v;
            // 0.003 of full scale is a sample value of about 98, so near-silent lead-in doesn't
            // pass for the start of the sound.
            if (v > 0.003 && firstSound == w.samples.size()) firstSound = i;
        }
        // -3 dB is about 0.708 of full scale, a sample value near 23200.
        EXPECT_LE(db(peak), -3.0);
        const double rms = db(std::sqrt(sum / static_cast<double>(w.samples.size())));
        EXPECT_GT(rms, -35.0) << "too quiet";
        EXPECT_LE(firstSound, 441u) << "more than 10 ms of silence at the start";
        loudness.push_back(rms);
    }
    const auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
    // Compares the loudest and quietest of the average levels, not the peaks: -18 dB and -26 dB
    // pass, being 8 dB apart.
    EXPECT_LE(*hi - *lo, 9.0) << "levels are not matched";
}

TEST(AssetFiles, EverySoundDecodesWithTheMixer) {
    REQUIRE_ASSETS();
    // Must come before SDL_Init, which picks the audio driver. The last argument, 0, keeps a
    // driver already set in the environment; otherwise the test needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_MP3);
    for (const char* s : {"chime.wav", "applause.wav", "boing2.wav", "return1.wav", "button.wav", "pop.wav",
                          "splashblink.wav", "ocean.mp3"}) {
        // The mixer decodes the whole file into the format of the opened device, which is why the
        // buffer is read as 16-bit mono below, the MP3 included.
        Mix_Chunk* c = Mix_LoadWAV((assettest::assetDir() / s).c_str());
        ASSERT_NE(c, nullptr) << s << ": " << Mix_GetError();
        const auto* pcm = reinterpret_cast<const std::int16_t*>(c->abuf);
        int loud = 0;
        // alen counts bytes, so half of it is the number of samples. Each comparison adds 0 or 1,
        // which counts samples above roughly 1% of full scale.
        for (Uint32 i = 0; i < c->alen / 2; ++i) loud += std::abs(pcm[i]) > 300;
        EXPECT_GT(loud, 100) << s << " is silent";
        if (std::string(s) == "ocean.mp3") {
            EXPECT_GE(c->alen / 2, 20u * 44100u) << "the ocean loop is shorter than 20 s";
        }
        Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

// Works on the synthesized samples themselves, not on a file, so it needs no generated assets. The
// MP3's length is checked in the mixer test.
TEST(AssetSounds, OceanLoopEndsJoin) {
    const auto s = assetgen::synthesize("ocean");
    ASSERT_GT(s.size(), 20u * 44100u);
    double step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step += std::abs(s[i] - s[i - 1]);
    step /= static_cast<double>(s.size() - 1);
    // When the loop repeats, the last sample is followed by the first. That jump is measured
    // against the average step between neighbours: with a mean step of 0.01, up to 0.06 passes. A
    // larger one could be heard as a click on each repeat.
    EXPECT_LE(std::abs(s.front() - s.back()), 6 * step);
    EXPECT_TRUE(assetgen::synthesize("nothing").empty());
}

namespace {

// A sound's samples, -1..1.
std::vector<double> samplesOf(const std::string& file) {
    // An unreadable file gives an empty result, so callers have to check for that before they use
    // the samples.
    const Wav w = readWav(assettest::assetDir() / file);
    std::vector<double> s(w.samples.size());
    std::transform(w.samples.begin(), w.samples.end(), s.begin(), [](int v) { return v / 32768.0; });
    return s;
}

// What a sound holds above `cutoff` Hz: a windowed-sinc high-pass of 101 taps, whose stop band (below
// about cutoff - 2.5 kHz) is 70 dB down.
std::vector<double> highPass(const std::vector<double>& s, double cutoff) {
    // An odd number of taps gives the filter a true centre tap, number 50, so it is symmetric and
    // the output can line up with the input.
    constexpr int taps = 101, mid = taps / 2;
    const double pi = std::acos(-1.0), fc = cutoff / 44100;
    std::vector<double> h(taps);
    double sum = 0;
    for (int n = 0; n < taps; ++n) {
        const double k = n - mid;
        // At the centre the formula would be 0 / 0; its limit there is 2 * fc. fc is in cycles per
        // sample, so 10000 Hz is about 0.227.
        const double sinc = k == 0 ? 2 * fc : std::sin(2 * pi * fc * k) / (pi * k);
        const double blackman =
            0.42 - 0.5 * std::cos(2 * pi * n / (taps - 1)) + 0.08 * std::cos(4 * pi * n / (taps - 1));
        h[static_cast<std::size_t>(n)] = sinc * blackman;
        sum += h[static_cast<std::size_t>(n)];
    }
    // Turns the low-pass into a high-pass. Dividing by the sum gives the low-pass a gain of 1 for
    // a constant signal; negating it and then adding 1 at the centre leaves the input minus its
    // low part. The taps now sum to 0, so a constant level vanishes.
    for (double& v : h) v = -v / sum;
    h[mid] += 1;
    std::vector<double> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = 0;
        for (int n = 0; n < taps; ++n) {
            // Centring on mid removes the filter's delay, so an index in the output is the same
            // moment in the sound. Samples beyond either end count as silence, which is what makes
            // a sound that begins or ends abruptly show up as a step.
            const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + mid - n;
            if (j >= 0 && j < static_cast<std::ptrdiff_t>(s.size()))
                v += h[static_cast<std::size_t>(n)] * s[static_cast<std::size_t>(j)];
        }
        out[i] = v;
    }
    return out;
}

// The power spectrum of a sound, averaged over Hann-windowed frames of 2048 samples: bin k is k * 44100 /
// 2048 Hz.
std::vector<double> powerSpectrum(const std::vector<double>& s) {
    // The transform below needs a power of two. Only the lower half of the bins is kept, since for
    // real input the upper half mirrors it.
    constexpr std::size_t n = 2048;
    const double pi = std::acos(-1.0);
    std::vector<double> power(n / 2, 0);
    // Frames overlap by half, because the Hann window fades out the edges of each. A tail shorter
    // than a frame is left out, and a sound under 2048 samples gives all zeros.
    for (std::size_t at = 0; at + n <= s.size(); at += n / 2) {
        std::vector<std::complex<double>> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = s[at + i] * (0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / n));
        // iterative radix-2 transform
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            // Puts the input in bit-reversed order, as the in-place stages require. j is i with
            // its bits reversed, counted up by carrying from the top bit: for 8 values it runs 4,
            // 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped back.
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(x[i], x[j]);
        }
        // Each stage joins pairs of half-length transforms into one of length len, from 2 up to
        // 2048, so the order of the stages matters.
        for (std::size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> w = std::polar(1.0, -2 * pi / static_cast<double>(len));
            for (std::size_t i = 0; i < n; i += len) {
                std::complex<double> wk = 1;
                for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                    // Both values are copied before either slot is overwritten, as the sum and the
                    // difference each need the two old values.
                    const auto a = x[i + k], b = x[i + k + len / 2] * wk;
                    x[i + k] = a + b;
                    x[i + k + len / 2] = a - b;
                }
            }
        }
        // Powers are added up over the frames and not divided by their number, so the bins are
        // meaningful relative to one another, not as absolute levels.
        for (std::size_t k = 0; k < n / 2; ++k) power[k] += std::norm(x[k]);
    }
    return power;
}

}  // namespace

// A tone that starts (or stops) at once, a step in its wave or its slope, is heard as a click; its energy
// spreads over the whole band. These sounds are tones well under 8 kHz, so whatever they hold above
// 10 kHz is such a step.
TEST(AssetFiles, NoToneStartsOrStopsWithAStep) {
    REQUIRE_ASSETS();
    for (const char* s : {"chime", "boing2", "pop", "splashblink"}) {
        SCOPED_TRACE(s);
        const std::vector<double> high = highPass(samplesOf(std::string(s) + ".wav"), 10000);
        ASSERT_FALSE(high.empty());
        // The filtered signal swings both ways, so the comparison is by magnitude; a plain maximum
        // would miss a step downwards.
        const auto worst = std::max_element(high.begin(), high.end(),
                                            [](double a, double b) { return std::abs(a) < std::abs(b); });
        EXPECT_LT(std::abs(*worst), 0.001)
            << "a step at " << 1000.0 * static_cast<double>(worst - high.begin()) / 44100 << " ms";
    }
}

// Hands clapping: most of the energy between 1 and 4 kHz, its centre of mass there too, not a hiss.
TEST(AssetFiles, ApplauseSoundsLikeClapping) {
    REQUIRE_ASSETS();
    const std::vector<double> s = samplesOf("applause.wav");
    EXPECT_NEAR(static_cast<double>(s.size()) / 44100, 3.0, 0.01);
    const std::vector<double> power = powerSpectrum(s);
    double all = 0, weighted = 0, inBand = 0;
    for (std::size_t k = 0; k < power.size(); ++k) {
        const double f = static_cast<double>(k) * 44100 / 2048;
        all += power[k];
        weighted += f * power[k];
        // Bins are about 21.5 Hz apart, so the band takes in bins 47 (1012 Hz) to 185 (3984 Hz).
        if (f >= 1000 && f <= 4000) inBand += power[k];
    }
    // Stops here for silence or an unreadable file, before the divisions by the total below.
    ASSERT_GT(all, 0);
    const double centroid = weighted / all;
    EXPECT_GE(centroid, 1200);
    EXPECT_LE(centroid, 3500);
    EXPECT_GT(inBand / all, 0.6) << "of the energy lies between 1 and 4 kHz";
}

TEST(AssetFiles, ASecondRunWritesTheSameBytes) {
    REQUIRE_ASSETS();
    // The process id keeps test processes running at the same time out of each other's directory.
    // It is emptied first, so leftovers of an earlier process with the same id aren't compared.
    const fs::path tmp = fs::temp_directory_path() / ("sablewing-assetgen-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    const std::string cmd =
        std::string("\"") + ASSETGEN_EXE + "\" \"" + tmp.string() + "\" --subset > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int compared = 0;
    // Walks what the second run wrote, not the asset directory, because --subset produces only
    // part of the files. A file with no counterpart among the assets reads as empty there and so
    // differs.
    for (const auto& e : fs::recursive_directory_iterator(tmp)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), tmp);
        std::ifstream a(e.path(), std::ios::binary), b(assettest::assetDir() / rel, std::ios::binary);
        const std::string da((std::istreambuf_iterator<char>(a)), {}),
            dbytes((std::istreambuf_iterator<char>(b)), {});
        EXPECT_EQ(da.size(), dbytes.size()) << rel;
        EXPECT_TRUE(da == dbytes) << rel << " differs between runs";
        ++compared;
    }
    // Without this, a generator that wrote nothing would pass, since the loop would have nothing
    // to compare.
    EXPECT_GT(compared, 40);
    fs::remove_all(tmp);
}

TEST(AssetFiles, FrameIsOpaqueButForTheBoardWindow) {
    REQUIRE_ASSETS();
    const assetgen::Rgba img = assetgen::readImage(assettest::assetDir() / "puzzleback2@2x.png");
    ASSERT_EQ(img.width, 1386);
    // the window: content x 95-480, y 0-320 = image x 201.5-586.5, y 20-340, at 2 pixels a unit
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Tests the pixel's centre in image units: column 400 is at 200.25, left of the
            // window, and column 406 at 203.25, inside it.
            const double ix = (x + 0.5) / 2, iy = (y + 0.5) / 2;
            const bool inWindow = ix > 201.5 && ix < 586.5 && iy > 20 && iy < 340;
            const bool nearEdge = std::abs(ix - 201.5) < 1 || std::abs(ix - 586.5) < 1 ||
                                  std::abs(iy - 20) < 1 || std::abs(iy - 340) < 1;
            // Pixels within one unit of an edge line may be blended and are skipped. The lines run
            // across the whole image, so narrow strips of the frame in line with the window's
            // sides are skipped too.
            if (nearEdge) continue;
            const int a = img.at(x, y)[3];
            // Inside the window the alpha must be exactly 0, elsewhere exactly 255; partial
            // transparency counts as wrong in both.
            if (inWindow ? a != 0 : a != 255) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(AssetFiles, ClosedEyesCoverTheOpenEyes) {
    REQUIRE_ASSETS();
    // open eyes 41 x 14 centred at (65, 69), closed ones centred at (65, 70): at 4 pixels a unit the
    // closed image lies 4 pixels lower; wherever the open eyes show, the closed lids are opaque
    const assetgen::Rgba open = assetgen::readImage(assettest::assetDir() / "splasheyes@4x.png");
    const assetgen::Rgba shut = assetgen::readImage(assettest::assetDir() / "splasheyesclosed@4x.png");
    ASSERT_TRUE(open.ok() && shut.ok());
    int showing = 0;
    for (int y = 0; y < open.height; ++y)
        for (int x = 0; x < open.width; ++x) {
            // Alpha below 8 is too faint to see, so such pixels need no cover.
            if (open.at(x, y)[3] < 8) continue;
            // Row y of the open eyes lies over row y - 4 of the closed ones: row 10 over row 6.
            // The first four rows have no lid above them, so a visible pixel there counts as
            // showing.
            const int sy = y - 4;
            if (sy < 0 || shut.at(x, sy)[3] < 250) ++showing;
        }
    EXPECT_EQ(showing, 0);
}
