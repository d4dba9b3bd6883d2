/*
 * Maps a payment channel to and from JSON. The shared field list covers what is read, and writing
 * appends four audit keys to it, so the output has more keys than the input needs.
 */
#include "PaymentTypeChannel.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("ind", r.ind);
    io("merCd", r.merCd);
    io("proCd", r.proCd);
    io("txnType", r.txnType);
    io("channelCd", r.channelCd);
    io("channelName", r.channelName);
    io("channelNameShort", r.channelNameShort);
    io("channelDescription", r.channelDescription);
    io("channelIconUrl", r.channelIconUrl);
    io("discountType", r.discountType);
    io("discountName", r.discountName);
    io("discountValue", r.discountValue);
    io("status", r.status);
    io("remarks", r.remarks);
    io("sortIndex", r.sortIndex);
    io("ext1", r.ext1);
    io("ext2", r.ext2);
    io("ext3", r.ext3);
    io("ext4", r.ext4);
    io("ext5", r.ext5);
}

}  // namespace

PaymentTypeChannel PaymentTypeChannel::fromJson(JsonElement json) {
    return readRecord<PaymentTypeChannel>(json, "PaymentTypeChannel",
                                          visit<RecordReader, PaymentTypeChannel>);
}

// Drives the writer by hand instead of through writeRecord, because the audit keys must follow the
// shared list without becoming part of it.
Json PaymentTypeChannel::toJson() const {
    RecordWriter io;
    // R is deduced as the const type here, since toJson is const.
    visit(io, *this);
    io("createUser", createUser);
    io("createTime", createTime);
    io("updateUser", updateUser);
    io("updateTime", updateTime);
    return std::move(io.json);
}
