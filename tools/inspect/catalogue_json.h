#pragma once

#include <QJsonObject>

namespace platterix {

class Catalogue;
class FileSystem;

// One Album as the inspector prints it: number, path, line count, lines 1..210, songs,
// cover picture and the title over the default cover.
QJsonObject AlbumJson(const Catalogue& catalogue, int album, const FileSystem& fs);

}  // namespace platterix
