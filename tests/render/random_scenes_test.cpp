// The renderer against the painter, on scenes made of seeded random numbers.
#include <random>
#include <tuple>

#include "core/settings.h"
#include "render/layers.h"
#include "render/painter.h"
#include "render/picture_unit_test.h"

namespace {

constexpr int SCENES_PER_MODE = 24;

// Keeps the picture unit and the painter's scene alike. The parameters are the BG mode, and
// whether mode 7 is drawn one pixel at a time.
class RandomScenes : public PictureUnitTest,
                     public testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        mode7_pixel_by_pixel = std::get<1>(GetParam());
    }

    void TearDown() override {
        mode7_pixel_by_pixel = !BRINDLEFOX_VECTOR_PIXELS;
        PictureUnitTest::TearDown();
    }

    static int mode() { return std::get<0>(GetParam()); }

    // The generator's own output is the same with every library; a distribution's is not.
    int below(int limit) { return random() % limit; }
    bool one_in(int odds) { return below(odds) == 0; }

    void set(int address, int value) {
        const bool is_word =
            (address >= BG1HOFS && address <= BG4VOFS) || (address >= M7A && address <= M7Y);
        scene.registers[address - INIDISP] = value & (is_word ? 0xFFFF : 0xFF);
        is_word ? write_twice(address, value) : write(address, value);
    }

    void set_vram(int word_address, int word) {
        write_vram(word_address, word);
        scene.vram[2 * word_address] = word;
        scene.vram[2 * word_address + 1] = word >> 8;
    }

    // Mostly values that leave something to be seen.
    int value_for(int address) {
        const int any = below(0x10000);
        switch (address) {
        case INIDISP: return one_in(4) ? any & (one_in(8) ? 0x8F : 0x0F) : 0x0F;
        case BGMODE: return one_in(50) ? any : (any & 0xF8) | mode();
        case MOSAIC: return one_in(3) ? any : 0;
        case TM: return any | below(0x20);
        case CGWSEL: return any & (one_in(2) ? 0xFF : 0x03) & (one_in(2) ? 0xFF : 0x7F);
        case CGADSUB: return one_in(4) ? any & 0xC0 : any;
        default: break;
        }
        if (address >= WH0 && address <= WH3 && one_in(3)) return one_in(2) ? any % 3 : ~(any % 3);
        if (address >= M7A && address <= M7Y && gentle_matrix) return below(1024) - 384;
        if (address >= BG1HOFS && address <= BG1VOFS && gentle_matrix) return below(1024);
        return any;
    }

    void change_register(int address) {
        const bool is_port = (address >= OAMADDL && address <= OAMDATA) ||
                             (address >= VMAIN && address <= VMDATAH) || address == CGADD ||
                             address == CGDATA;
        if (!is_port) set(address, value_for(address));
    }

    void change_fixed_colour(int component) {
        scene.fixed_colour[component] = below(32);
        write(COLDATA, 0x20 << component | scene.fixed_colour[component]);
    }

    void change_colour(int index) {
        scene.cgram[index] = index == 0 && one_in(2) ? 0 : below(0x8000);
        write_colour(index, scene.cgram[index]);
    }

    void change_oam(int word_address) {
        const int word = below(0x10000) & (word_address >= 256 && one_in(2) ? 0xAAAA : 0xFFFF);
        write_oam(word_address, word);
        scene.oam[2 * word_address] = word;
        scene.oam[2 * word_address + 1] = word >> 8;
    }

    // Blank, sparse or dense, so that layers show through each other at every depth.
    void change_vram(int block) {
        const int thinning = below(5);
        for (int i = 0; i < 32; ++i) {
            int word = thinning == 4 ? 0 : below(0x10000);
            for (int round = 0; round < thinning; ++round) word &= below(0x10000);
            set_vram(32 * block + i, word);
        }
    }

    void make_scene(int seed) {
        random.seed(1000 * seed + mode());
        gentle_matrix = !one_in(4);
        settings.transparency = scene.transparency = !one_in(10);
        settings.mode2_plain_bg = scene.mode2_plain_bg = one_in(5);
        settings.mode7_wrap_2048 = scene.mode7_wrap_2048 = one_in(2);
        settings.opt_line_offset = scene.opt_line_offset = one_in(3) ? 7 : 0;
        scene.black_hides_sub_screen = one_in(4);
        memory_map.rom_id = scene.black_hides_sub_screen ? "AQTE" : "TEST";

        for (int block = 0; block < 1024; ++block) change_vram(block);
        for (int index = 0; index < 256; ++index) change_colour(index);
        for (int word = 0; word < 272; ++word) change_oam(word);
        for (int component = 0; component < 3; ++component) change_fixed_colour(component);
        for (int address = INIDISP; address <= CGADSUB; ++address) change_register(address);
        // Often a sub screen that the main screen shows all of, with the same windows or not.
        if (one_in(3)) set(TS, scene[TS] & scene[TM]);
        if (one_in(2)) set(TSW, scene[TMW]);
        set(SETINI, below(256));
        ppu.first_sprite = scene.first_sprite = below(256);
    }

    // What HDMA or an interrupt might do between two lines.
    void change_something() {
        const int scroll = BG1HOFS + below(8);
        switch (below(10)) {
        case 0: return change_colour(one_in(2) ? 0 : below(256));
        case 1: return change_oam(below(272));
        case 2: return change_fixed_colour(below(3));
        case 3: return set(scroll, scene[scroll] + below(41) - 20);
        case 4: return change_register(WH0 + below(4));
        case 5:
            gfx_flush_lines();  // as a DMA to VRAM does
            for (int i = 0; i < 32; ++i) change_vram(below(1024));
            return;
        default: return change_register(INIDISP + below(CGADSUB + 1 - INIDISP));
        }
    }

    // Draws a frame, and paints each of its lines as things stand when the beam passes.
    testing::AssertionResult frame_is_as_painted(auto before_line) {
        std::vector<std::array<uint16_t, 256>> painted;
        draw_frame([&](int line) {
            before_line();
            painted.push_back(paint_line(scene, line));
        });
        for (int y = 0; y < scene.height(); ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                if (pixel(x, y) == painted[y][x]) continue;
                return testing::AssertionFailure() << "pixel " << x << " of line " << y << " is "
                                                   << pixel(x, y) << ", not " << painted[y][x];
            }
        }
        return testing::AssertionSuccess();
    }

    std::mt19937 random;
    Scene scene;
    bool gentle_matrix = false;
};

TEST_P(RandomScenes, AreAsPaintedInOneBatchAndCutAtAnyLines) {
    for (int seed = 0; seed < SCENES_PER_MODE; ++seed) {
        make_scene(seed);
        ASSERT_TRUE(frame_is_as_painted([] {})) << "seed " << seed;

        const std::vector whole(gfx_screen.begin(), gfx_screen.end());
        for (const int odds : {1, 3, 20}) {
            std::fill_n(gfx_screen.begin(), SCREEN_WIDTH * scene.height(), 0x1234);
            gfx_forget_picture();
            draw_frame([&](int) {
                if (one_in(odds)) gfx_flush_lines();
            });
            ASSERT_TRUE(std::ranges::equal(gfx_screen, whole)) << "seed " << seed;
        }
    }
}

TEST_P(RandomScenes, AreAsPaintedWhenAnythingChangesBetweenLines) {
    for (int seed = 0; seed < SCENES_PER_MODE; ++seed) {
        make_scene(SCENES_PER_MODE + seed);
        ASSERT_TRUE(frame_is_as_painted([&] {
            while (one_in(2)) change_something();
        })) << "seed "
            << seed;
    }
}

// Beyond the colour window, where the main screen has no colour maths, the sub screen is never seen
// and the two screens may differ without it showing.
TEST_P(RandomScenes, AreAsPaintedWithTheSubScreensLayersOnTheMainScreenAndMathsInAWindow) {
    constexpr int COLOUR_WINDOW_1 = 0x20, MATHS_INSIDE = 0x10, MATHS_OUTSIDE = 0x20;
    for (int seed = 0; seed < SCENES_PER_MODE; ++seed) {
        make_scene(2 * SCENES_PER_MODE + seed);
        set(TS, scene[TM]);
        set(TSW, scene[TMW]);
        set(WOBJSEL, scene[WOBJSEL] | COLOUR_WINDOW_1);
        const int maths_rule = one_in(2) ? MATHS_INSIDE : MATHS_OUTSIDE;
        set(CGWSEL, (scene[CGWSEL] & CGWSEL_DIRECT_COLOUR) | CGWSEL_SUB_SCREEN | maths_rule);
        set(CGADSUB, scene[CGADSUB] | ALL_LAYERS);
        ASSERT_TRUE(frame_is_as_painted([] {})) << "seed " << seed;
    }
}

// HDMA often moves the colour window on every line while the layers' windows stay. Window 1 moves
// here, with black and colour maths each inside or outside the colour window that it makes, and
// the layers windowed by window 2 at most. The frame is as painted and as drawn a line at a time.
TEST_P(RandomScenes, AreAsPaintedWhenOnlyTheColourWindowMovesOnEveryLine) {
    // A window select byte has a nibble a layer: window 1's invert and enable bits, then window
    // 2's.
    constexpr int WINDOW_2_OF_BOTH = 0xCC, WINDOW_2_OF_SPRITES = 0x0C;
    constexpr int COLOUR_WINDOW_1 = 0x20, COLOUR_WINDOW_2 = 0xC0;
    // CGWSEL's rules for the main screen and for maths, above its choice of the operand.
    constexpr int OPERAND_BITS = 0x0F, MAIN_SCREEN_RULE_SHIFT = 6, MATHS_RULE_SHIFT = 4;
    for (int seed = 0; seed < SCENES_PER_MODE; ++seed) {
        make_scene(2 * SCENES_PER_MODE + seed);
        set(W12SEL, scene[W12SEL] & WINDOW_2_OF_BOTH);
        set(W34SEL, scene[W34SEL] & WINDOW_2_OF_BOTH);
        set(WOBJSEL, (scene[WOBJSEL] & (WINDOW_2_OF_SPRITES | COLOUR_WINDOW_2)) | COLOUR_WINDOW_1);
        const int main_screen_rule = KEEP_INSIDE + below(2);
        const int maths_rule = KEEP_INSIDE + below(2);
        set(CGWSEL, (scene[CGWSEL] & OPERAND_BITS) | main_screen_rule << MAIN_SCREEN_RULE_SHIFT |
                        maths_rule << MATHS_RULE_SHIFT);
        std::vector<std::array<int, 2>> edges;
        for (int line = 0; line < scene.height(); ++line) {
            const int left = below(256);
            edges.push_back({left, one_in(8) ? below(256) : left + below(80)});
        }
        const auto move_window = [&](int line) {
            set(WH0, edges[line][0]);
            set(WH1, edges[line][1]);
        };

        int next_line = 0;
        ASSERT_TRUE(frame_is_as_painted([&] { move_window(next_line++); })) << "seed " << seed;
        const std::vector in_one_batch(gfx_screen.begin(), gfx_screen.end());
        gfx_forget_picture();
        draw_frame([&](int line) {
            gfx_flush_lines();
            move_window(line);
        });
        ASSERT_TRUE(std::ranges::equal(gfx_screen, in_one_batch)) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Mode, RandomScenes,
                         testing::Combine(testing::Range(0, 8),
                                          testing::Values(!BRINDLEFOX_VECTOR_PIXELS)));
// Mode 7 in the form that the other kind of processor draws it in.
INSTANTIATE_TEST_SUITE_P(Mode7InTheOtherForm, RandomScenes,
                         testing::Values(std::tuple{7, BRINDLEFOX_VECTOR_PIXELS != 0}));

}  // namespace
