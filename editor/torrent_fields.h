#pragma once

#include "core/torrent_info.h"
#include "editor/editor_view.h"
#include "editor/torrent_edits.h"

namespace seedcraft {

// What the window shows of a loaded record.
TorrentFields FieldsOf(const TorrentInfo& record);

// What the editable controls give back when they show `fields` and nobody has touched them: the
// tracker text as its lines, the other texts as they stand.
TorrentEdits UntouchedEdits(const TorrentFields& fields);

}  // namespace seedcraft
