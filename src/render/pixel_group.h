// Eight 16-bit pixels side by side: one row of a tile, and the unit of all drawing. An operator
// acts on all eight at once, and a comparison gives a mask with all bits set in the pixels where it
// holds.
//
// Where the processor has a vector unit these are the compiler's portable vector types. Where it
// has none, they are eight plain numbers that the compiler keeps in registers, one operation each:
// its lowering of vector types would pass every one of them through memory.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <utility>

// The build may choose the plain form on a processor with vectors too, so that the tests reach it.
#ifndef BRINDLEFOX_VECTOR_PIXELS
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__aarch64__)
#define BRINDLEFOX_VECTOR_PIXELS 1
#else
#define BRINDLEFOX_VECTOR_PIXELS 0
#endif
#endif

constexpr int GROUP_WIDTH = 8;

#if BRINDLEFOX_VECTOR_PIXELS

using PixelGroup [[gnu::vector_size(16)]] = int16_t;
using WordGroup [[gnu::vector_size(16)]] = uint16_t;  // for arithmetic that may wrap

template <typename Group, typename Element>
Group load_group(const Element* first) {
    Group group;
    std::memcpy(&group, first, sizeof group);
    return group;
}

template <typename Group, typename Element>
void store_group(Element* first, Group group) {
    std::memcpy(first, &group, sizeof group);
}

template <typename Group>
Group greater_of(Group a, Group b) {
    return a > b ? a : b;
}

inline bool any_set(PixelGroup group) {
    using Halves [[gnu::vector_size(16)]] = uint64_t;
    const auto halves = std::bit_cast<Halves>(group);
    return (halves[0] | halves[1]) != 0;
}

#else

template <typename Element>
struct Lanes {
    using element_type = Element;
    Element lane[GROUP_WIDTH];

    Element operator[](int i) const { return lane[i]; }
    Element& operator[](int i) { return lane[i]; }
};

using PixelGroup = Lanes<int16_t>;
using WordGroup = Lanes<uint16_t>;  // for arithmetic that may wrap

// The group of `element(0)` to `element(7)`.
template <typename Element, typename Function, int... i>
[[gnu::always_inline]] inline Lanes<Element> lanewise(Function& element,
                                                      std::integer_sequence<int, i...>) {
    return Lanes<Element>{{static_cast<Element>(element(i))...}};
}

template <typename Element, typename Function>
[[gnu::always_inline]] inline Lanes<Element> lanewise(Function element) {
    return lanewise<Element>(element, std::make_integer_sequence<int, GROUP_WIDTH>{});
}

// The scalar operand of a mixed operation stands for a group of copies of it.
template <typename Element>
[[gnu::always_inline]] inline Lanes<Element> lanes_of(Lanes<Element> group) {
    return group;
}

template <typename Element, std::integral Scalar>
[[gnu::always_inline]] inline Lanes<Element> lanes_of(Scalar scalar) {
    return lanewise<Element>([&](int) { return scalar; });
}

#define BRINDLEFOX_LANEWISE(op)                                                                \
    template <typename Element, typename Other>                                                \
    [[gnu::always_inline]] inline Lanes<Element> operator op(Lanes<Element> a, Other b) {      \
        const Lanes<Element> other = lanes_of<Element>(b);                                     \
        return lanewise<Element>([&](int i) { return a.lane[i] op other.lane[i]; });           \
    }                                                                                          \
    template <std::integral Scalar, typename Element>                                          \
    [[gnu::always_inline]] inline Lanes<Element> operator op(Scalar a, Lanes<Element> b) {     \
        return lanes_of<Element>(a) op b;                                                      \
    }                                                                                          \
    template <typename Element, typename Other>                                                \
    [[gnu::always_inline]] inline Lanes<Element>& operator op##=(Lanes<Element>& a, Other b) { \
        return a = a op b;                                                                     \
    }
BRINDLEFOX_LANEWISE(+)
BRINDLEFOX_LANEWISE(-)
BRINDLEFOX_LANEWISE(*)
BRINDLEFOX_LANEWISE(&)
BRINDLEFOX_LANEWISE(|)
BRINDLEFOX_LANEWISE(^)
BRINDLEFOX_LANEWISE(<<)
BRINDLEFOX_LANEWISE(>>)
#undef BRINDLEFOX_LANEWISE

#define BRINDLEFOX_LANEWISE_TEST(op)                                                          \
    template <typename Element, typename Other>                                               \
    [[gnu::always_inline]] inline PixelGroup operator op(Lanes<Element> a, Other b) {         \
        const Lanes<Element> other = lanes_of<Element>(b);                                    \
        return lanewise<int16_t>([&](int i) { return a.lane[i] op other.lane[i] ? -1 : 0; }); \
    }
BRINDLEFOX_LANEWISE_TEST(==)
BRINDLEFOX_LANEWISE_TEST(!=)
BRINDLEFOX_LANEWISE_TEST(<)
BRINDLEFOX_LANEWISE_TEST(<=)
BRINDLEFOX_LANEWISE_TEST(>)
BRINDLEFOX_LANEWISE_TEST(>=)
#undef BRINDLEFOX_LANEWISE_TEST

template <typename Element>
[[gnu::always_inline]] inline Lanes<Element> operator~(Lanes<Element> a) {
    return lanewise<Element>([&](int i) { return ~a.lane[i]; });
}

template <typename Element>
[[gnu::always_inline]] inline Lanes<Element> operator-(Lanes<Element> a) {
    return lanewise<Element>([&](int i) { return -a.lane[i]; });
}

// Pixel by pixel: the pointers need only the alignment of their elements.
template <typename Group, typename Element>
[[gnu::always_inline]] inline Group load_group(const Element* first) {
    static_assert(sizeof(Element) == sizeof(Group) / GROUP_WIDTH);
    return lanewise<typename Group::element_type>([&](int i) { return first[i]; });
}

template <typename Group, typename Element>
[[gnu::always_inline]] inline void store_group(Element* first, Group group) {
    static_assert(sizeof(Element) == sizeof(Group) / GROUP_WIDTH);
#pragma GCC unroll 8
    for (int i = 0; i < GROUP_WIDTH; ++i) first[i] = static_cast<Element>(group.lane[i]);
}

template <typename Group>
[[gnu::always_inline]] inline Group greater_of(Group a, Group b) {
    return lanewise<typename Group::element_type>(
        [&](int i) { return a.lane[i] > b.lane[i] ? a.lane[i] : b.lane[i]; });
}

[[gnu::always_inline]] inline bool any_set(PixelGroup group) {
    int seen = 0;
    for (const int16_t pixel : group.lane) seen |= pixel;
    return seen != 0;
}

#endif

[[gnu::always_inline]] inline PixelGroup as_pixels(WordGroup words) {
    return std::bit_cast<PixelGroup>(words);
}

[[gnu::always_inline]] inline WordGroup as_words(PixelGroup pixels) {
    return std::bit_cast<WordGroup>(pixels);
}

[[gnu::always_inline]] inline WordGroup repeat_word(uint16_t word) {
    return WordGroup{} + word;
}

[[gnu::always_inline]] inline PixelGroup repeat_pixel(int16_t pixel) {
    return PixelGroup{} + pixel;
}

// The group of `element(0)` to `element(7)`.
template <typename Function>
[[gnu::always_inline]] inline WordGroup gather(Function element) {
#if BRINDLEFOX_VECTOR_PIXELS
    WordGroup group{};
#pragma GCC unroll 8
    for (int i = 0; i < GROUP_WIDTH; ++i) group[i] = element(i);
    return group;
#else
    return lanewise<uint16_t>(element);
#endif
}

template <typename Group>
[[gnu::always_inline]] inline Group choose(PixelGroup mask, Group where_set, Group where_clear) {
    return where_clear ^ ((where_set ^ where_clear) & std::bit_cast<Group>(mask));
}
