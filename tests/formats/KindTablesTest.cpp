/*
 * Checks which output table each record kind leads to and how tables are found by name. TableOf
 * writes a kind's table as one line of text, so a single comparison covers the table's name and
 * its columns in order.
 */
#include "formats/KindTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table a kind's records go to, as "name: column,column,...", or "" for no table.
std::string TableOf(RecordKind kind) {
    const int index = KindTableIndex(kind);
    // A negative index means no table. It has to be caught before the cast to size_t, which would
    // turn it into a huge index.
    if (index < 0) {
        return "";
    }
    const KindTable& table = KindTables[static_cast<std::size_t>(index)];
    std::string text = std::string(table.name) + ": " + std::string(TimeColumnName);
    // The channel column stands between the time and the values, as in "adin: time,channel,ad".
    if (table.hasChannel) {
        text += "," + std::string(ChannelColumnName);
    }
    for (int i = 0; i < table.valueCount; ++i) {
        text += "," + std::string(table.valueNames[static_cast<std::size_t>(i)]);
    }
    return text;
}

TEST(KindTablesTest, EveryKindGoesToItsTwinsTableWithLowerCaseNames) {
    const struct {
        RecordKind kind;
        const char* table;
    } cases[] = {
        {RecordKind::Ok, ""},
        {RecordKind::EchoOff, ""},
        {RecordKind::Volt, ""},
        {RecordKind::Ver, ""},
        {RecordKind::None, ""},
        {RecordKind::Senb, "sens: time,ax,ay,az"},
        {RecordKind::Sens, "sens: time,ax,ay,az"},
        {RecordKind::Gyb, "gys: time,gx,gy,gz"},
        {RecordKind::Gys, "gys: time,gx,gy,gz"},
        {RecordKind::Agb, "ags: time,ax,ay,az,gx,gy,gz"},
        {RecordKind::Ags, "ags: time,ax,ay,az,gx,gy,gz"},
        {RecordKind::Mctb, "mcts: time,mx,my,mz"},
        {RecordKind::Mcts, "mcts: time,mx,my,mz"},
        {RecordKind::Agmctb, "agmcts: time,ax,ay,az,gx,gy,gz,mx,my,mz"},
        {RecordKind::Agmcts, "agmcts: time,ax,ay,az,gx,gy,gz,mx,my,mz"},
        {RecordKind::Adin, "adin: time,channel,ad"},
        {RecordKind::Rdio, "rdio: time,channel,di"},
        {RecordKind::Temp, "temp: time,temp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TableOf(c.kind), c.table) << "kind " << KindIndex(c.kind);
    }
}

TEST(KindTablesTest, TablesAreFoundByName) {
    for (int i = 0; i < KindTableCount; ++i) {
        // The lookup must return the table's own position, which also requires the names to be
        // unique.
        EXPECT_EQ(KindTableNamed(KindTables[static_cast<std::size_t>(i)].name), i);
    }
    // A kind that shares its twin's table has no table under its own name, and a name has to match
    // as a whole.
    EXPECT_EQ(KindTableNamed("senb"), std::nullopt);
    EXPECT_EQ(KindTableNamed("sens,,"), std::nullopt);
    // The index is fixed, so reordering KindTables can break this line while the lookup still
    // works.
    EXPECT_EQ(ColumnCountOf(KindTables[5]), 3);
}

}  // namespace
