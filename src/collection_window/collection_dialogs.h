#pragma once

#include <QString>

class QWidget;

namespace platterix {

class FileSystem;

// The Collection file dialogs: one filter "Collection (*.ctn)", starting in c:\, no default
// extension, links returned as themselves, read-only files refused, no overwrite question.
// They work in native paths and return the drive form, or the empty text when cancelled.
QString AskOpenCollection(QWidget* parent, const FileSystem& fs);
QString AskSaveCollection(QWidget* parent, const FileSystem& fs);

// The message for a chosen file whose name does not end in "ctn".
void ShowNotACollection(QWidget* parent, const QString& path);

}  // namespace platterix
