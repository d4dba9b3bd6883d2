/*
 * Reads JSON objects into typed record fields, and turns JSON values into text, into Json or into
 * a masked form for the log. A RecordReader gathers the members of its object once, on
 * construction; its call operators then fetch each field through find and throw a RecordError
 * naming the record and the key when a value does not fit. The gathered keys and values point into
 * the parsed document, so the parser must outlive the reader. find also moves a shared position,
 * m_next, so one reader must not be used by two threads at once.
 */
#include "RecordIO.h"

#include "core/support/Masked.h"

#include <cmath>

namespace {

// Strict: 12 passes, but 12.0 and integers beyond int64_t are refused, and out is then left as it
// was.
bool readInteger(JsonElement value, int64_t& out) {
    if (value.is_int64()) {
        out = int64_t(value.get_int64().value_unsafe());
        return true;
    }
    return false;
}

// Takes JSON numbers only; a text such as "12" is refused.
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

// A cheap fingerprint of a key: its length and three of its bytes.
uint32_t keyTag(const char* text, size_t length) {
    // An empty key has no bytes to sample, and length - 1 below would wrap around.
    if (length == 0) {
        return 0;
    }
    const auto byte = [text](size_t at) { return uint32_t(static_cast<unsigned char>(text[at])); };
    // For "ind" the bytes are the length 3, then 'i', 'n' (index 3 / 2 = 1) and 'd', giving
    // 0x646E6903. Different keys can share a tag, as "abcd" and "axcd" do, so a match must still
    // be confirmed on the whole text.
    return uint32_t(length & 0xFF) | byte(0) << 8 | byte(length / 2) << 16 | byte(length - 1) << 24;
}

// Folds the tag down to one of 64 bits. Tags can share a bit, so a set bit means "perhaps
// present", while a clear one proves the key absent.
uint64_t tagBit(uint32_t tag) {
    return uint64_t(1) << ((tag ^ tag >> 13 ^ tag >> 23) & 63);
}

// Cuts towards zero: 12.9 gives 12 and -12.9 gives -12.
int64_t truncated(const Num& number) {
    if (number.isInt) {
        return number.i;
    }
    const double t = std::trunc(number.d);
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // bounds lie just inside the range of int64_t (about 9.22e18), which keeps the cast below
    // defined.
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
    int count = 0;
    uint64_t& seen = m_tagBits;  // a repeated key is looked for only where two tags meet
    for (const simdjson::dom::key_value_pair field : m_object) {
        // Returns before m_keyCount is set; find takes a negative count as the sign to search
        // m_object itself. Exactly kIndexedKeys members still fit.
        if (count == kIndexedKeys) {
            return;  // too many to gather: each key is asked of the parser
        }
        const uint32_t tag = keyTag(field.key.data(), field.key.size());
        const uint64_t bit = tagBit(tag);
        // The earlier keys are compared only when the bit is already taken, so an object whose
        // bits all differ costs no text comparison. One repeated key is enough to set the flag,
        // and the search then ends.
        if ((seen & bit) != 0) {
            for (int i = 0; i < count && !m_repeatedKey; ++i) {
                m_repeatedKey = m_keys[i].tag == tag && m_keys[i].length == field.key.size() &&
                                std::memcmp(m_keys[i].text, field.key.data(), field.key.size()) == 0;
            }
        }
        seen |= bit;
        // Builds the entry in place in its slot. Slots past the count are not filled, so find must
        // stay below m_keyCount.
        new (&m_keys[count++]) Key{tag, uint32_t(field.key.size()), field.key.data(), field.value};
    }
    m_keyCount = count;
}

bool RecordReader::find(const char* key, JsonElement& value) const {
    if (m_keyCount < 0) {
        return m_object.at_key(key).get(value) == simdjson::SUCCESS;
    }
    const size_t length = std::strlen(key);
    const uint32_t tag = keyTag(key, length);
    // A clear bit settles an absent key without a scan.
    if ((m_tagBits & tagBit(tag)) == 0) {
        return false;
    }
    // The search resumes after the last hit, so fields read in the document's order match at the
    // first comparison. With a repeated key it must start at 0, or the answer would depend on
    // earlier lookups: in {"a":1,"b":2,"a":3}, reading b and then a would give 3 instead of the
    // first value, 1.
    const int start = m_repeatedKey ? 0 : m_next;
    for (int n = 0; n < m_keyCount; ++n) {
        // Goes once round the ring: with 5 keys and start 3 the order is 3, 4, 0, 1, 2.
        const int i = start + n < m_keyCount ? start + n : start + n - m_keyCount;
        const Key& candidate = m_keys[i];
        if (candidate.tag == tag && candidate.length == length &&
            std::memcmp(candidate.text, key, length) == 0) {
            value = candidate.value;
            m_next = i + 1 < m_keyCount ? i + 1 : 0;
            return true;
        }
    }
    return false;
}

// Does not return: callers carry on after it as if the check had passed, so it has to throw.
void RecordReader::fail(const char* key, const char* problem) const {
    throw RecordError(std::string(m_record) + ": \"" + key + "\" " + problem);
}

// Treats an absent key and a null alike; required reports them as two different problems.
std::optional<JsonElement> RecordReader::optional(const char* key) const {
    JsonElement value;
    if (!find(key, value) || value.is_null()) {
        return std::nullopt;
    }
    return value;
}

JsonElement RecordReader::required(const char* key) const {
    JsonElement value;
    if (!find(key, value)) {
        fail(key, "is missing");
    }
    if (value.is_null()) {
        fail(key, "is null");
    }
    return value;
}

void RecordReader::operator()(const char* key, int64_t& field, As as) {
    const JsonElement value = required(key);
    // Truncating accepts reals, so 12.9 is stored as 12; without it only a JSON integer passes.
    if (as == As::truncate) {
        Num number;
        if (!readNumber(value, number)) {
            fail(key, "is not a number");
        }
        // truncated knows neither record nor key, so its error is caught and raised again with
        // both.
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

// An absent or null key clears the field, so no earlier value survives. A value that is present
// must meet the rules of the plain overload, so a wrong type still throws. The other optional
// overloads work the same way.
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
    // The text form does not insist on the key or the type: 12.5 gives "12.5", and both a missing
    // key and a null give "null".
    if (as == As::textForm) {
        JsonElement value;
        field = find(key, value) ? textFormOf(value) : std::string("null");
        return;
    }
    std::string_view text;
    if (required(key).get_string().get(text) != simdjson::SUCCESS) {
        fail(key, "is not a text");
    }
    // Copies the characters, since text is only a view into the parsed document.
    field.assign(text);
}

void RecordReader::operator()(const char* key, std::optional<std::string>& field, As as) {
    // Checked before the text form is tried, so an absent or null key gives an empty optional
    // here, not the text "null".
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

// Only true and false pass; 1 or "true" is an error.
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

// Goes through Num, so integers are accepted as well: 3 is stored as 3.0.
void RecordReader::operator()(const char* key, double& field, As) {
    Num number;
    if (!readNumber(required(key), number)) {
        fail(key, "is not a number");
    }
    field = number.toDouble();
}

// Takes a value of whatever shape; a missing key reads as null and is not an error.
void RecordReader::operator()(const char* key, Json& field, As) {
    JsonElement value;
    field = find(key, value) ? toOrderedJson(value) : Json(nullptr);
}

void RecordReader::operator()(const char* key, std::vector<std::string>& field, As) {
    simdjson::dom::array array;
    if (required(key).get_array().get(array) != simdjson::SUCCESS) {
        fail(key, "is not a list");
    }
    // The old content is dropped only once the value is known to be a list. An element of another
    // type throws later, with the field partly filled.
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
    // A text is counted without its quotes, other values by their JSON text: 1234 gives four
    // stars.
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // Characters, not bytes: a secret's length in the log matches what was typed.
    size_t characters = 0;
    for (const unsigned char c : text) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx and are not counted,
        // so "é", two bytes long, gives one star.
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::string(characters, '*');
}

namespace {

enum class Personal { secret, payCode, phone, name };

// The keys a customer's data goes by in every body that carries it: members, orders, payments.
const std::pair<const char*, Personal> kPersonalKeys[] = {
    {"loginPwd", Personal::secret}, {"payPwd", Personal::secret}, {"pwdKey", Personal::secret},
    {"qrCode", Personal::payCode},  {"phone", Personal::phone},   {"memberPhone", Personal::phone},
    {"memberName", Personal::name},
};

std::string maskedAs(const Json& value, Personal kind) {
    if (kind == Personal::secret) {
        return maskedSecret(value);
    }
    // A phone or code sent as a number is masked by its digits, just like a text.
    const QString text = QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
    switch (kind) {
        case Personal::payCode:
            return Masked::payCode(text).toStdString();
        case Personal::phone:
            return Masked::phone(text).toStdString();
        default:
            return Masked::name(text).toStdString();
    }
}

// Changes the tree in place and calls itself for nested lists and objects, so a listed key is
// found at any depth, such as in the lines of an order.
void maskIn(Json& json) {
    if (json.is_array()) {
        for (Json& item : json) {
            maskIn(item);
        }
        return;
    }
    if (!json.is_object()) {
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        Json& value = it.value();
        if (value.is_structured()) {
            maskIn(value);
            continue;
        }
        for (const auto& [key, kind] : kPersonalKeys) {
            // A null stays null, so the log still shows that no value was there. Keys must match
            // exactly, including case.
            if (!value.is_null() && it.key() == key) {
                value = maskedAs(value, kind);
                break;
            }
        }
    }
}

}  // namespace

// Works on its own copy, so a body passed as an lvalue can still be sent unmasked after logging.
Json maskedForLog(Json json) {
    maskIn(json);
    return json;
}

// Texts come without quotes and numbers through numberText, so 12 gives "12" and 12.0 gives
// "12.0".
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
            // The result needs no check: readNumber accepts all three types of this case.
            readNumber(value, number);
            return numberText(number);
        }
        default:
            // Lists and objects: their JSON text.
            return toOrderedJson(value).dump();
    }
}

// Copies the value and all it contains, so the result stays valid after the parser is gone.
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
                // A repeated key ends with its last value here, whereas RecordReader::find gives
                // the first.
                object[std::string(field.key)] = toOrderedJson(field.value);
            }
            return object;
        }
    }
    return nullptr;
}

// The element points into the parser's memory, so the caller must keep the parser alive and not
// parse with it again while the element is in use.
JsonElement parseJsonText(simdjson::dom::parser& parser, std::string_view text, const char* record) {
    JsonElement element;
    // The last argument lets simdjson copy the text into a buffer with the padding it needs, so
    // the caller's text needs none.
    if (parser.parse(text.data(), text.size(), true).get(element) != simdjson::SUCCESS) {
        throw RecordError(std::string(record) + ": not a JSON text");
    }
    return element;
}
