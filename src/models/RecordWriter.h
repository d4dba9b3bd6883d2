#pragma once

#include "RecordIO.h"

// Writes fields in the order they are visited.
class RecordWriter {
public:
    template <class T>
    void operator()(const char* key, const T& field, As = As::plain) {
        json[key] = toJsonValue(field);
    }
    template <class T>
    void operator()(const char* key, const std::optional<T>& field, As as = As::plain) {
        if (field || as != As::omitIfAbsent) {
            json[key] = toJsonValue(field);
        }
    }
    Json json = Json::object();
};

// Reads a record through its visit function, or writes it through the same function.
template <class R, class Visit>
R readRecord(JsonElement element, const char* name, Visit visit) {
    RecordReader reader(element, name);
    R record;
    visit(reader, record);
    return record;
}

template <class R, class Visit>
Json writeRecord(const R& record, Visit visit) {
    RecordWriter writer;
    visit(writer, record);
    return std::move(writer.json);
}
