/*
 * Enumerations for screens and two-way states, each paired with a table that gives the engine a
 * text name for every value.
 */
#pragma once
// The cross-promotion displays' vocabulary; the numbers are used by scene data.

#include "engine/core/FieldCodec.h"

namespace game {

// ShowIcons() uses these numbers as positions in _crossPromoModel and accepts 0 to 3, so
// renumbering a screen changes which entry it gets.
enum class ScreeName { MainMenu = 0, Loading = 1, GamePlay = 2, ItemSelection = 3 };
enum class StatusOfCrossButtonShow { NO = 0, YES = 1 };
enum class StatusOfDisplay { OFF = 0, ON = 1 };

} // namespace game

template <>
struct engine::EnumNames<game::ScreeName> {
    // Written by hand, so a new screen needs a row here as well as its enumerator.
    static constexpr std::pair<game::ScreeName, std::string_view> values[] = {
        {game::ScreeName::MainMenu, "MainMenu"},
        {game::ScreeName::Loading, "Loading"},
        {game::ScreeName::GamePlay, "GamePlay"},
        {game::ScreeName::ItemSelection, "ItemSelection"}};
};

template <>
struct engine::EnumNames<game::StatusOfCrossButtonShow> {
    static constexpr std::pair<game::StatusOfCrossButtonShow, std::string_view> values[] = {
        {game::StatusOfCrossButtonShow::NO, "NO"}, {game::StatusOfCrossButtonShow::YES, "YES"}};
};

template <>
struct engine::EnumNames<game::StatusOfDisplay> {
    static constexpr std::pair<game::StatusOfDisplay, std::string_view> values[] = {
        {game::StatusOfDisplay::OFF, "OFF"}, {game::StatusOfDisplay::ON, "ON"}};
};
