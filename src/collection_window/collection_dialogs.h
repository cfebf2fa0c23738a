#pragma once

#include <QString>

class QWidget;

namespace platterix {

class FileSystem;
class ProgramConfig;

// Qt's file dialogs keep their history and side bar in QtProject.conf, which every Qt program
// of the user shares; this sends ours to the program's own configuration folder. Called
// before any file dialog is made.
void KeepFileDialogStateToOurselves();

// The Collection file dialogs: one filter "Collection (*.ctn)", Save As adding ".ctn" to a
// name without it (and asking before that name replaces a file), links
// returned as themselves, read-only files refused, no overwrite question. They open in the
// folder of the Collection last opened or saved (kept in the program's configuration; c:\ at
// first or when that folder is gone) and list the jukebox's drives by letter in their side
// bar. They work in native paths and return the drive form, or the empty text when cancelled.
QString AskOpenCollection(QWidget* parent, const FileSystem& fs, ProgramConfig& config);
QString AskSaveCollection(QWidget* parent, const FileSystem& fs, ProgramConfig& config);

// The side bar's name of a drive's root folder: its letter and the folder's name ("c: ann").
QString SidebarLabel(const QString& nativeRoot, const FileSystem& fs);

// The message for a chosen file whose name does not end in "ctn".
void ShowNotACollection(QWidget* parent, const QString& path);

}  // namespace platterix
