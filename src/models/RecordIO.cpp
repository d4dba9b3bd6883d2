#include "RecordIO.h"

#include <cmath>

namespace {

bool readInteger(JsonElement value, int64_t& out) {
    if (value.is_int64()) {
        out = int64_t(value.get_int64().value_unsafe());
        return true;
    }
    return false;
}

bool readNumber(JsonElement value, Num& out) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            out = Num::ofInt(value.get_int64().value_unsafe());
            return true;
        case simdjson::dom::element_type::UINT64:
            // Beyond a 64-bit signed integer: kept as a real.
            out = Num::ofReal(double(value.get_uint64().value_unsafe()));
            return true;
        case simdjson::dom::element_type::DOUBLE:
            out = Num::ofReal(value.get_double().value_unsafe());
            return true;
        default:
            return false;
    }
}

int64_t truncated(const Num& number) {
    if (number.isInt) {
        return number.i;
    }
    const double t = std::trunc(number.d);
    if (!(t >= -9.2e18 && t <= 9.2e18)) {
        throw RecordError("number out of the integer range");
    }
    return int64_t(t);
}

}  // namespace

RecordReader::RecordReader(JsonElement element, const char* record) : m_record(record) {
    if (element.get_object().get(m_object) != simdjson::SUCCESS) {
        throw RecordError(std::string(record) + ": not a JSON object");
    }
}

void RecordReader::fail(const char* key, const char* problem) const {
    throw RecordError(std::string(m_record) + ": \"" + key + "\" " + problem);
}

std::optional<JsonElement> RecordReader::optional(const char* key) const {
    JsonElement value;
    if (m_object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null()) {
        return std::nullopt;
    }
    return value;
}

JsonElement RecordReader::required(const char* key) const {
    JsonElement value;
    if (m_object.at_key(key).get(value) != simdjson::SUCCESS) {
        fail(key, "is missing");
    }
    if (value.is_null()) {
        fail(key, "is null");
    }
    return value;
}

void RecordReader::operator()(const char* key, int64_t& field, As as) {
    const JsonElement value = required(key);
    if (as == As::truncate) {
        Num number;
        if (!readNumber(value, number)) {
            fail(key, "is not a number");
        }
        try {
            field = truncated(number);
        } catch (const RecordError&) {
            fail(key, "is out of the integer range");
        }
        return;
    }
    if (!readInteger(value, field)) {
        fail(key, "is not an integer");
    }
}

void RecordReader::operator()(const char* key, std::optional<int64_t>& field, As as) {
    if (!optional(key)) {
        field.reset();
        return;
    }
    int64_t value = 0;
    (*this)(key, value, as);
    field = value;
}

void RecordReader::operator()(const char* key, std::string& field, As as) {
    if (as == As::textForm) {
        JsonElement value;
        field =
            m_object.at_key(key).get(value) == simdjson::SUCCESS ? textFormOf(value) : std::string("null");
        return;
    }
    std::string_view text;
    if (required(key).get_string().get(text) != simdjson::SUCCESS) {
        fail(key, "is not a text");
    }
    field.assign(text);
}

void RecordReader::operator()(const char* key, std::optional<std::string>& field, As as) {
    if (!optional(key)) {
        field.reset();
        return;
    }
    std::string value;
    (*this)(key, value, as);
    field = std::move(value);
}

void RecordReader::operator()(const char* key, Num& field, As) {
    if (!readNumber(required(key), field)) {
        fail(key, "is not a number");
    }
}

void RecordReader::operator()(const char* key, std::optional<Num>& field, As as) {
    if (!optional(key)) {
        field.reset();
        return;
    }
    Num value;
    (*this)(key, value, as);
    field = value;
}

void RecordReader::operator()(const char* key, bool& field, As) {
    if (required(key).get_bool().get(field) != simdjson::SUCCESS) {
        fail(key, "is not a boolean");
    }
}

void RecordReader::operator()(const char* key, std::optional<bool>& field, As as) {
    if (!optional(key)) {
        field.reset();
        return;
    }
    bool value = false;
    (*this)(key, value, as);
    field = value;
}

void RecordReader::operator()(const char* key, double& field, As) {
    Num number;
    if (!readNumber(required(key), number)) {
        fail(key, "is not a number");
    }
    field = number.toDouble();
}

void RecordReader::operator()(const char* key, Json& field, As) {
    JsonElement value;
    field = m_object.at_key(key).get(value) == simdjson::SUCCESS ? toOrderedJson(value) : Json(nullptr);
}

void RecordReader::operator()(const char* key, std::vector<std::string>& field, As) {
    simdjson::dom::array array;
    if (required(key).get_array().get(array) != simdjson::SUCCESS) {
        fail(key, "is not a list");
    }
    field.clear();
    field.reserve(array.size());
    for (JsonElement item : array) {
        std::string_view text;
        if (item.get_string().get(text) != simdjson::SUCCESS) {
            fail(key, "has an element that is not a text");
        }
        field.emplace_back(text);
    }
}

std::string maskedSecret(const Json& value) {
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // Characters, not bytes: a secret's length in the log matches what was typed.
    size_t characters = 0;
    for (const unsigned char c : text) {
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::string(characters, '*');
}

std::string textFormOf(JsonElement value) {
    switch (value.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return "null";
        case simdjson::dom::element_type::STRING:
            return std::string(value.get_string().value_unsafe());
        case simdjson::dom::element_type::BOOL:
            return value.get_bool().value_unsafe() ? "true" : "false";
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
        case simdjson::dom::element_type::DOUBLE: {
            Num number;
            readNumber(value, number);
            return numberText(number);
        }
        default:
            // Lists and objects: their JSON text.
            return toOrderedJson(value).dump();
    }
}

Json toOrderedJson(JsonElement value) {
    switch (value.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return nullptr;
        case simdjson::dom::element_type::STRING:
            return std::string(value.get_string().value_unsafe());
        case simdjson::dom::element_type::BOOL:
            return value.get_bool().value_unsafe();
        case simdjson::dom::element_type::INT64:
            return value.get_int64().value_unsafe();
        case simdjson::dom::element_type::UINT64:
            return value.get_uint64().value_unsafe();
        case simdjson::dom::element_type::DOUBLE:
            return value.get_double().value_unsafe();
        case simdjson::dom::element_type::ARRAY: {
            Json array = Json::array();
            const simdjson::dom::array items = value.get_array().value_unsafe();
            for (JsonElement item : items) {
                array.push_back(toOrderedJson(item));
            }
            return array;
        }
        case simdjson::dom::element_type::OBJECT: {
            Json object = Json::object();
            const simdjson::dom::object fields = value.get_object().value_unsafe();
            for (auto field : fields) {
                object[std::string(field.key)] = toOrderedJson(field.value);
            }
            return object;
        }
    }
    return nullptr;
}

JsonElement parseJsonText(simdjson::dom::parser& parser, std::string_view text, const char* record) {
    JsonElement element;
    if (parser.parse(text.data(), text.size(), true).get(element) != simdjson::SUCCESS) {
        throw RecordError(std::string(record) + ": not a JSON text");
    }
    return element;
}
