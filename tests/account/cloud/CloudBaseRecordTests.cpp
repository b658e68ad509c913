// The cloud base the local snapshot file keeps beside the snapshot: the file stays readable
// both ways (a reader that knows no such member reads the snapshot as before, a file without it
// has none), a damaged record counts as none, and the base chosen is the one measured from the
// snapshot the backend holds.
#include <gtest/gtest.h>

#include <string>

#include "account/state/CloudBaseRecord.h"
#include "account/state/SnapshotJson.h"
#include "engine/log/Log.h"

namespace {

using namespace Drevikon::Core::Saves;

class CloudBaseRecordTest : public testing::Test {
protected:
    void SetUp() override { engine::Log::setConsoleEnabled(false); }
    void TearDown() override { engine::Log::setConsoleEnabled(true); }

    static PlayerGameStateSnapshot snapshot() {
        PlayerGameStateSnapshot s;
        s.header.timestampUtcTicks = 638'000'000'000'000'000;
        s.header.sessionSeed = "seed-1";
        s.board.elements.push_back({2, 3, "wood_1", 1});
        return s;
    }
    static CloudBaseRecord record(bool withUnconfirmed) {
        CloudBaseRecord r;
        r.confirmed = {"638000000000000000/seed-1", 1'000'000, 20};
        if (withUnconfirmed) r.unconfirmed = CloudBaseRecord::Base{"638000000000000099/seed-1", 999'800, 20};
        return r;
    }
};

TEST_F(CloudBaseRecordTest, AFileWithTheRecordReadsAsTheSameSnapshotAndGivesTheRecordBack) {
    for (const bool withUnconfirmed : {false, true}) {
        SCOPED_TRACE(withUnconfirmed ? "with a lost call" : "confirmed only");
        const std::string plain = WriteSnapshotJson(snapshot());
        const std::string text = WithCloudBase(plain, record(withUnconfirmed));
        const auto read = ReadSnapshotJson(text);
        ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
        EXPECT_EQ(WriteSnapshotJson(*read.snapshot), plain);
        const auto again = ReadCloudBase(text);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, record(withUnconfirmed));
    }
}

TEST_F(CloudBaseRecordTest, AFileWithoutTheRecordHasNone) {
    EXPECT_FALSE(ReadCloudBase(WriteSnapshotJson(snapshot())).has_value());
    EXPECT_FALSE(ReadCloudBase("").has_value());
    EXPECT_FALSE(ReadCloudBase("not json").has_value());
    // The first member of an empty object needs no comma.
    const auto alone = ReadCloudBase(WithCloudBase("{}", record(false)));
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(*alone, record(false));
}

TEST_F(CloudBaseRecordTest, ADamagedRecordCountsAsNone) {
    const std::string snapshotText = WriteSnapshotJson(snapshot());
    const std::string head = snapshotText.substr(0, snapshotText.size() - 1) + ",\"deviceCloudBase\":";
    const char* damaged[] = {
        "null",
        "[]",
        "{}",
        R"({"confirmed":{"snapshotStamp":"s","gold":1,"virtualTarnel":0},"unconfirmed":{"snapshotStamp":"","gold":1,"virtualTarnel":0}})",
        R"({"confirmed":{"snapshotStamp":"s","gold":"1","virtualTarnel":0}})",
        R"({"confirmed":{"snapshotStamp":"s","gold":1.5,"virtualTarnel":0}})",
        R"({"confirmed":{"snapshotStamp":"s","gold":18446744073709551615,"virtualTarnel":0}})",
        R"({"confirmed":{"snapshotStamp":"s","virtualTarnel":0}})",
        R"({"confirmed":{"snapshotStamp":"s","gold":1,"virtualTarnel":0},"unconfirmed":{"gold":1}})",
    };
    for (const char* member : damaged) {
        SCOPED_TRACE(member);
        const std::string text = head + member + "}";
        EXPECT_FALSE(ReadCloudBase(text).has_value());
        EXPECT_EQ(ReadSnapshotJson(text).status, SnapshotReadStatus::Ok) << "the snapshot beside it still reads";
    }
    const std::string longStamp(CloudBaseRecord::MaxStampBytes + 1, 's');
    EXPECT_FALSE(
        ReadCloudBase(head + R"({"confirmed":{"snapshotStamp":")" + longStamp + R"(","gold":1,"virtualTarnel":0}})" + "}")
            .has_value());
}

TEST_F(CloudBaseRecordTest, TheBaseIsTheOneMeasuredFromTheSnapshotTheBackendHolds) {
    const CloudBaseRecord r = record(true);
    ASSERT_TRUE(r.BaseFor("638000000000000000/seed-1").has_value());
    EXPECT_EQ(r.BaseFor("638000000000000000/seed-1")->gold, 1'000'000);
    ASSERT_TRUE(r.BaseFor("638000000000000099/seed-1").has_value());
    EXPECT_EQ(r.BaseFor("638000000000000099/seed-1")->gold, 999'800) << "the lost call landed";
    EXPECT_FALSE(r.BaseFor("638000000000000100/another-device").has_value());
    EXPECT_FALSE(r.BaseFor("").has_value());
    // A base learnt while the backend held no game: it still matches a backend holding none, and
    // no game at all, whatever the send whose outcome is unknown.
    CloudBaseRecord none;
    none.confirmed = {"", 999'900, 0};
    none.unconfirmed = CloudBaseRecord::Base{"638000000000000099/seed-1", 999'800, 0};
    ASSERT_TRUE(none.BaseFor("").has_value());
    EXPECT_EQ(none.BaseFor("")->gold, 999'900);
    EXPECT_EQ(none.BaseFor("638000000000000099/seed-1")->gold, 999'800) << "the first send landed";
    EXPECT_FALSE(none.BaseFor("638000000000000100/another-device").has_value());
    const auto read = ReadCloudBase(WithCloudBase("{}", none));
    ASSERT_TRUE(read.has_value()) << "a base without a stamp reads";
    EXPECT_EQ(*read, none);
    // The stamp of a snapshot is its header's ticks and seed.
    EXPECT_EQ(SnapshotStampOf(SnapshotToJson(snapshot())), "638000000000000000/seed-1");
    EXPECT_EQ(SnapshotStampOf(nlohmann::ordered_json::object()), "");
}

}  // namespace
