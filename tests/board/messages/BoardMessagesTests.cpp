/*
 * Checks the board's message structs on their own and on a bus: registering them twice adds
 * nothing, a default-built message holds empty or zero values, and fired messages reach the
 * listeners. The bus tests register the types, initialize a bus, add listeners and then fire, in
 * that order. Registration goes through static calls rather than through a bus object, so the
 * first test compares two readings of the registry's size instead of expecting a fixed total.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/messages/BoardMessages.h"
#include "core/messages/MessageBus.h"

using namespace Blendora::Game::Messages;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Messages::MessageBus;
using Blendora::Core::Messages::MessageTypes;

TEST(BoardMessages, RegistersAllThirtyThreeTypesOnce) {
    RegisterBoardMessages();
    const size_t registered = MessageTypes::All().size();
    RegisterBoardMessages();
    EXPECT_EQ(MessageTypes::All().size(), registered);
    // The null tuple pointer is never read; its type alone lets the lambda deduce the list of
    // message types. A set drops duplicates, so one type named twice among 33 entries would leave
    // 32.
    const std::set<std::type_index> distinct = []<class... Ts>(std::tuple<Ts...>*) {
        return std::set<std::type_index>{typeid(Ts)...};
    }(static_cast<BoardMessageTypes*>(nullptr));
    EXPECT_EQ(distinct.size(), 33u);
    for (const auto& type : distinct) EXPECT_TRUE(MessageTypes::IsKnown(type)) << type.name();
}

TEST(BoardMessages, DefaultMessagesCarryDefaultValues) {
    EXPECT_EQ(RemoveElementMessage{}.RemoveAtPoint, GridPoint(0, 0));
    CreateElementMessage create;
    EXPECT_FALSE(create.NewElement);
    EXPECT_FALSE(create.FromPosition.has_value());
    EXPECT_EQ(create.ToPoint, GridPoint(0, 0));
    EndDragElementMessage drag;
    EXPECT_FALSE(drag.ToGameObject.alive());
    EXPECT_EQ(drag.Position, glm::vec2(0.0f, 0.0f));
    EXPECT_FALSE(ClickElementMessage{}.Cell.alive());
    EXPECT_FALSE(MoveElementMessage{}.FieldElementView.alive());
    EXPECT_FALSE(ActivateHintsMessage{}.Active);
    EXPECT_EQ(SkipTimeMessage{}.Seconds, 0);
    EXPECT_EQ(StartChargingMessage{}.RemainingTime, 0);
    EXPECT_EQ(LevelUpdatedMessage{}.NextLevelExp, 0);
    EXPECT_EQ(ElementActionMessage{}.ActionType, Blendora::Game::Enums::ElementActionType::None);
    EXPECT_TRUE(LanguageChangedMessage{}.LanguageCode.empty());
    EXPECT_EQ(CellUnlockedMessage{}.Point, GridPoint(0, 0));
}

TEST(BoardMessages, ListenersThatKeepACellUnlockKeepTheirOwnCopy) {
    RegisterBoardMessages();
    MessageBus bus;
    bus.Initialize();
    std::vector<CellUnlockedMessage> kept;
    auto first = bus.AddListener<CellUnlockedMessage>([&](const CellUnlockedMessage& m) { kept.push_back(m); });
    auto second = bus.AddListener<CellUnlockedMessage>([&](const CellUnlockedMessage& m) { kept.push_back(m); });
    CellUnlockedMessage message;
    message.Point = GridPoint(1, 6);
    bus.Fire(message);
    // Overwriting the point after the fire shows whether the listeners stored values: both kept
    // entries must still read (1, 6).
    message.Point = GridPoint(0, 0);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Point, GridPoint(1, 6));
    EXPECT_EQ(kept[1].Point, GridPoint(1, 6));
    bus.RemoveListener(first);
    bus.RemoveListener(second);
}

TEST(BoardMessages, MessagesWithoutPayloadCanBeFiredFresh) {
    RegisterBoardMessages();
    MessageBus bus;
    bus.Initialize();
    int heard = 0;
    auto id = bus.AddListener<LoadedGameMessage>([&](const LoadedGameMessage&) { ++heard; });
    bus.Fire<LoadedGameMessage>();
    EXPECT_EQ(heard, 1);
    bus.RemoveListener(id);
}
