#include "convert/OutputTarget.h"

#include <cerrno>

#include "convert/JobTexts.h"
#include "convert/OutputNaming.h"
#include "convert/ResultRow.h"

namespace {

// Only another program racing us for names can make a creation find its name taken; give up
// with the error rather than loop for ever against one that keeps doing it.
constexpr int MaxNameRaces = 1000;

}  // namespace

bool CreateOutput(OutputTarget& target, JobWindows& windows, FileError& error) {
    for (int race = 0;; ++race) {
        if (target.file.Create(target.path, error)) {
            windows.OutputCreated(target.row, target.path);
            return true;
        }
        if (error.code != EEXIST || race == MaxNameRaces) {
            return false;
        }
        ++target.pathNumber;
        target.path = MakeUniqueOutputPathFrom(target.sourcePath, target.folder, target.extension,
                                               target.pathNumber);
        if (!windows.Flags().m_bClosing) {
            windows.SetResultCell(target.row, DestinationColumn, target.path);
            windows.SetDestinationLabel(DestinationLabelText(target.path));
        }
    }
}
