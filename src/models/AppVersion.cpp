/*
 * Converts the update record to and from JSON and brings date-time texts to one canonical form.
 * visit lists the plain fields once for both directions. createTime stays outside it, because
 * reading passes through parseIsoDateTime while writing emits the stored text.
 */
#include "AppVersion.h"

#include "RecordWriter.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("ind", r.ind);
    io("productName", r.productName);
    io("version", r.version);
    io("content", r.content);
    io("force", r.force);
    io("apkUrl", r.apkUrl);
    io("jumpUrl", r.jumpUrl);
    io("deviceBrand", r.deviceBrand);
}

}  // namespace

// The pattern checks the shape, then QDate and QTime refuse impossible values such as month 13.
// Without a zone the clock time is kept as it stands; with one it is moved to UTC, so
// "2024-08-22T19:39:59+08:00" gives "2024-08-22T11:39:59.000Z".
std::optional<std::string> parseIsoDateTime(const std::string& raw) {
    // Date, then optionally a time after "T" or a space, fractions and a zone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d{1,6}))?)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const auto match = pattern.match(QString::fromStdString(raw));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Pads and cuts to milliseconds: "5" becomes "500", "123456" becomes "123".
    const QString fraction = (match.captured(7) + QStringLiteral("000")).left(3);
    // Groups that did not match are empty and convert to 0, so a date alone means midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     fraction.toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    }
    int offset = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        // In seconds: "+05:30" gives 5 * 3600 + 30 * 60 = 19800, and "+08" counts its missing
        // minutes as 0.
        offset =
            (digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60) * (zone[0] == '-' ? -1 : 1);
    }
    const QDateTime utc = QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() + "Z";
}

AppVersion AppVersion::fromJson(JsonElement json) {
    AppVersion r = readRecord<AppVersion>(json, "AppVersion", visit<RecordReader, AppVersion>);
    RecordReader io(json, "AppVersion");
    std::string createTime;
    io("createTime", createTime);
    // Text that is no date leaves createTime empty and does not fail the record.
    r.createTime = parseIsoDateTime(createTime);
    return r;
}

Json AppVersion::toJson() const {
    RecordWriter io;
    visit(io, *this);
    io("createTime", createTime);
    return std::move(io.json);
}
