#pragma once

#include <QString>

// The folders the app keeps its own files in, outside its settings. Named here, below the rooms
// that write them (the player's state, the cached track lists) and the one that erases them
// (erasing this computer's data).
namespace DataFolders {

// $XDG_DATA_HOME/Pova, not created; empty when the system names no data folder.
QString data();

// "<cache folder>/Pova/tracks", worked out once per process.
QString trackCache();

} // namespace DataFolders
