/*
 * Converts one hour's sales to and from JSON and to a log text; visit names the keys once for both
 * JSON directions.
 */
#include "ChartByHour.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("hour", r.hour);
    io("count", r.count);
    io("amt", r.amt);
}

}  // namespace

ChartByHour ChartByHour::fromJson(JsonElement json) {
    return readRecord<ChartByHour>(json, "ChartByHour", visit<RecordReader, ChartByHour>);
}

Json ChartByHour::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const ChartByHour>);
}

std::string ChartByHour::toString() const {
    // The amount keeps its kind in the text: an integer prints as "12", a real as "12.0".
    return "ChartByHour{hour: " + numberText(hour) + ", count: " + numberText(count) +
           ", amt: " + numberText(amt) + "}";
}
