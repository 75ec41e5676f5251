#pragma once

#include "core/json/Json.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace velto {

/// A wire key given as a template argument: Wrapped<std::vector<TodoTask>, "tasks">.
template <std::size_t N>
struct WireKey {
    char text[N]{};
    constexpr WireKey(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

/// A reply that is a JSON object whose one key `Key` carries the value (a missing key or null is
/// a decoding failure). Endpoints return `.value`.
template <typename T, WireKey Key>
struct Wrapped {
    T value;
};

template <typename T, WireKey Key>
struct Codec<Wrapped<T, Key>> {
    static Wrapped<T, Key> decode(const Json& j, const CodingPath& path)
    {
        return {ObjectReader(j, path).template required<T>(Key.view())};
    }
    static Json encode(const Wrapped<T, Key>& w)
    {
        Json out = Json::object();
        out[std::string(Key.view())] = Codec<T>::encode(w.value);
        return out;
    }
};

/// A wrapped value read straight from the bytes when its type can be read as one member of an
/// object (`BytesCodec<T>::decodeMember(bytes, key)`), which the to-do lists can.
template <typename T, WireKey Key>
    requires requires(const QByteArray& bytes, std::string_view key) {
        { BytesCodec<T>::decodeMember(bytes, key) } -> std::same_as<T>;
    }
struct BytesCodec<Wrapped<T, Key>> {
    static Wrapped<T, Key> decode(const QByteArray& bytes) { return {BytesCodec<T>::decodeMember(bytes, Key.view())}; }
};

} // namespace velto
