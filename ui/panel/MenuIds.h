#pragma once

// Every id of the panel's pop-up menus: which browser menu opens, and the item ids its menus return. A menu's
// result is one int, so the ranges must stay apart; the checks below say so.

#include "state/PresetManager.h"

namespace talmo::panel
{

/** The four browser menus, by the hot-spot they open from. */
enum BrowserMenu : int
{
    displayMenu = 0, // on the preset display
    factoryMenu = 1,
    userMenu = 2,
    loadMenu = 3
};

/** The browser menus' items: a program is its base plus its index within the bank. */
enum MenuItem : int
{
    factoryItemBase = 1000,
    userItemBase = 2000,
    deleteUserItem = 3005,
    openFolderItem = 3006,
    exportKickItem = 3007,
    matchKickItem = 3008,
    emptyBankItem = -1
};

/** The load menu's file commands, each opening a file chooser. */
enum FileCommand : int
{
    importPresetCommand = 3001,
    exportPresetCommand = 3002,
    importBankCommand = 3003,
    exportBankCommand = 3004
};

/** The undo and A/B entries of the preset display's menu. */
enum EditItem : int
{
    undoItem = 3101,
    redoItem = 3102,
    swapAbItem = 3103,
    copyAToBItem = 3104,
    copyBToAItem = 3105
};

/** A control's right-click menu. */
enum ValueMenuItem : int
{
    enterValueItem = 4001,
    resetToPresetItem = 4002,
    resetToDefaultItem = 4003,
    midiLearnItem = 4004,
    cancelLearnItem = 4005,
    forgetControllerItem = 4006
};

static_assert(factoryItemBase + PresetManager::kNumFactory <= userItemBase, "factory items run into user items");
static_assert(userItemBase + PresetManager::kNumUserSlots <= static_cast<int>(importPresetCommand),
              "user items run into the file commands");
static_assert(static_cast<int>(exportBankCommand) < static_cast<int>(deleteUserItem)
                  && static_cast<int>(matchKickItem) < static_cast<int>(undoItem)
                  && static_cast<int>(copyBToAItem) < static_cast<int>(enterValueItem),
              "menu item ranges overlap");

} // namespace talmo::panel
