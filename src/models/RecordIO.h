#pragma once

#include "Num.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using Json = nlohmann::ordered_json;
using JsonElement = simdjson::dom::element;

// A record that does not read: names the record, the key and what was expected.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a key is read (and, for omitIfAbsent, written) beyond its C++ type.
enum class As {
    plain,         // by the field's type; std::optional fields are optional, the rest required
    truncate,      // any number, truncated toward zero to an integer
    textForm,      // any value as its text; absent or null gives "null"
    omitIfAbsent,  // read as plain; an empty std::optional is left out when written, not null
};

// Reads the keys of one JSON object into a record's fields.
class RecordReader {
public:
    RecordReader(JsonElement element, const char* record);

    void operator()(const char* key, int64_t& field, As as = As::plain);
    void operator()(const char* key, std::optional<int64_t>& field, As as = As::plain);
    void operator()(const char* key, std::string& field, As as = As::plain);
    void operator()(const char* key, std::optional<std::string>& field, As as = As::plain);
    void operator()(const char* key, Num& field, As as = As::plain);
    void operator()(const char* key, std::optional<Num>& field, As as = As::plain);
    void operator()(const char* key, bool& field, As as = As::plain);
    void operator()(const char* key, std::optional<bool>& field, As as = As::plain);
    void operator()(const char* key, double& field, As as = As::plain);
    void operator()(const char* key, Json& field, As as = As::plain);  // any value, kept as it came
    void operator()(const char* key, std::vector<std::string>& field, As as = As::plain);

    template <class T>
    void operator()(const char* key, T& field, As = As::plain) {
        field = T::fromJson(required(key));
    }
    template <class T>
    void operator()(const char* key, std::optional<T>& field, As = As::plain) {
        if (auto value = optional(key)) {
            field = T::fromJson(*value);
        } else {
            field.reset();
        }
    }
    template <class T>
    void operator()(const char* key, std::vector<T>& field, As = As::plain) {
        field = list<T>(required(key), key);
    }
    template <class T>
    void operator()(const char* key, std::optional<std::vector<T>>& field, As = As::plain) {
        if (auto value = optional(key)) {
            field = list<T>(*value, key);
        } else {
            field.reset();
        }
    }

    // Present and not null.
    std::optional<JsonElement> optional(const char* key) const;
    JsonElement required(const char* key) const;
    [[noreturn]] void fail(const char* key, const char* problem) const;

    template <class T>
    std::vector<T> list(JsonElement value, const char* key) const {
        simdjson::dom::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS) {
            fail(key, "is not a list");
        }
        return readArray<T>(array);
    }

    template <class T>
    static std::vector<T> readArray(simdjson::dom::array array) {
        std::vector<T> result;
        result.reserve(array.size());
        for (JsonElement item : array) {
            result.push_back(T::fromJson(item));
        }
        return result;
    }

    const char* record() const { return m_record; }

private:
    // The object's keys, gathered in one walk: a record asks for twenty keys or more, and asking the
    // parser for each one walks the whole object again. Objects with more keys are asked directly.
    struct Key {
        uint32_t tag;
        uint32_t length;
        const char* text;
        JsonElement value;
    };
    static constexpr int kIndexedKeys = 48;
    bool find(const char* key, JsonElement& value) const;

    simdjson::dom::object m_object;
    const char* m_record;
    int m_keyCount = -1;  // -1: not indexed
    // Records ask in the order the service writes, so the search starts after the last key found; with a
    // key given twice it starts at the first, so that the first occurrence is read, as the parser does.
    mutable int m_next = 0;
    bool m_repeatedKey = false;
    uint64_t m_tagBits = 0;  // one bit per key's tag: most absent keys are told at once
    union {  // filled as far as m_keyCount; left unconstructed, since most objects have few keys
        Key m_keys[kIndexedKeys];
    };
};

// The text form of any JSON value: 12, 12.5, the text itself, true, null.
std::string textFormOf(JsonElement value);
// Any JSON value as an ordered_json.
Json toOrderedJson(JsonElement value);
// A secret as the log may show it: one "*" per character of its text form, whatever its JSON type.
std::string maskedSecret(const Json& value);
// A body as the log may show it: at any depth the credentials as stars, a payment code ("qrCode") and a
// member's phone and name masked.
Json maskedForLog(Json json);
// Parses a whole JSON text; a document that is no JSON fails as a record error of that record.
JsonElement parseJsonText(simdjson::dom::parser& parser, std::string_view text, const char* record);

// Writing: every field type to its JSON value.
inline Json toJsonValue(const std::string& value) {
    return value;
}
inline Json toJsonValue(int64_t value) {
    return value;
}
inline Json toJsonValue(bool value) {
    return value;
}
inline Json toJsonValue(double value) {
    return value;
}
inline Json toJsonValue(const Num& value) {
    return value.isInt ? Json(value.i) : Json(value.d);
}
inline Json toJsonValue(const Json& value) {
    return value;
}
template <class T>
Json toJsonValue(const T& record) requires requires {
    record.toJson();
}
{ return record.toJson(); }
template <class T>
Json toJsonValue(const std::optional<T>& value) {
    return value ? toJsonValue(*value) : Json(nullptr);
}
template <class T>
Json toJsonValue(const std::vector<T>& values) {
    Json array = Json::array();
    for (const auto& value : values) {
        array.push_back(toJsonValue(value));
    }
    return array;
}

// A response's list of records, in the order received; a value that is no list fails.
template <class T>
std::vector<T> readList(JsonElement value, const char* what) {
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
        throw RecordError(std::string(what) + ": not a list");
    }
    return RecordReader::readArray<T>(array);
}

// Reads a record from a JSON text (the form a record's toJson dumps to).
template <class T>
T recordFromText(std::string_view text) {
    simdjson::dom::parser parser;
    return T::fromJson(parseJsonText(parser, text, "JSON"));
}
