/*
 * Gives the trace log its file name and, as a fallback, that name inside the state folder; an
 * empty state folder passes an empty fallback.
 */
#include "windowlogic/WindowTraceLog.h"

#include "log/Log.h"
#include "platform/Path.h"

void PlaceWindowTraceLog(const std::string& stateFolder) {
    TraceLog.OpenOnFirstEntry(kTraceLogName, stateFolder.empty()
                                                 ? std::string()
                                                 : platform::ChildPath(stateFolder, kTraceLogName));
}
