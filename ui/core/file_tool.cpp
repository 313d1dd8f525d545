/*
 * The file commands of a pane: opening, saving and starting a new dump. Open, New and naming a
 * file from outside first ask before unsaved changes are lost; opening at start and saving do not
 * ask. A load that succeeds moves the pane's folders and recent list, and a failed one leaves them
 * as they were. Saving hands the document a step that passes the written files to the file
 * services, then reports in the status line what was saved.
 */
#include "file_tool.h"

#include "load_report.h"
#include "paths.h"

#include "messages.h"

namespace korvel::ui {

bool FileTool::MayEnd() {
    const bool left = desk_.IsChanged(kLeftPane);
    const bool right = desk_.IsChanged(kRightPane);
    if (!left && !right) {
        return true;
    }
    // Names both dumps when both panes are changed, otherwise only the one that is.
    const std::string which = left && right ? "The left and the right dump have"
                              : left        ? "The left dump has"
                                            : "The right dump has";
    return prompts_.AskYesNo(which + " unsaved changes.\nEnd Korvel and discard them?",
                             kKorvelCaption);
}

bool FileTool::MayDiscard(int pane) {
    if (!desk_.IsChanged(pane)) {
        return true;
    }
    return prompts_.AskYesNo(
        std::string("The ") + PaneName(pane) + " dump has unsaved changes.\nDiscard them?",
        kKorvelCaption);
}

void FileTool::OnOpen(int pane) {
    if (!MayDiscard(pane)) {
        return;
    }
    // A cancelled chooser gives nullopt and leaves the pane untouched; sayWhyNot is false because
    // the chooser offered this file.
    if (const auto path = services_.ChooseOpenFile(pane, desk_.pane(pane).folder)) {
        OpenFile(pane, *path, false);
    }
}

// Paths from outside may be relative to the working folder; the pane remembers where the file
// really lies, so that the next Open and the settings start there.
void FileTool::OpenAtStart(int pane, const std::string& path) {
    // Unlike OnOpenNamed, this does not ask before discarding the pane's changes.
    OpenFile(pane, AbsolutePathOf(path), true);
}

void FileTool::OnOpenNamed(int pane, const std::string& path) {
    if (MayDiscard(pane)) {
        OpenFile(pane, AbsolutePathOf(path), true);
    }
}

void FileTool::OpenFile(int pane, const std::string& path, bool sayWhyNot) {
    Pane& target = desk_.At(pane);
    const OpenResult opened = target.document.Open(path);
    const LoadResult& loaded = opened.loaded;
    if (loaded.status == LoadStatus::cannotOpen || loaded.status == LoadStatus::notRegular) {
        // The chooser offered the file, so its failure needs no message; a file named from
        // outside does.
        if (sayWhyNot) {
            desk_.Say(loaded.message);
        }
        return;
    }
    // Lack of memory gets the plain error caption; every other failed load gets the read-error
    // caption.
    if (loaded.status == LoadStatus::noMemory) {
        prompts_.ShowMessage(loaded.message, kErrorCaption, Severity::error);
        return;
    }
    if (!loaded.ok()) {
        prompts_.ShowMessage(loaded.message, kReadErrorCaption, Severity::error);
        return;
    }
    // Reached only after a successful load, so a failed open keeps the pane's folders and recent
    // list.
    target.folder = FolderOf(path);
    target.saveFolder = target.folder;
    target.recent.Add(path);
    // The dump stays open even when its names could not be read; the message only reports that.
    if (!opened.names) {
        prompts_.ShowMessage(opened.names.reason(), kKorvelCaption, Severity::error);
    }
    desk_.Say(SkippedSummary(loaded.report));
}

void FileTool::OnSave(int pane) {
    Pane& target = desk_.At(pane);
    const std::string shownName = target.document.FileName();
    const auto path = services_.ChooseSaveFile(
        pane, target.saveFolder, shownName.empty() ? target.document.ProposedName() : shownName);
    if (!path) {
        return;
    }
    // The dump counts as saved only once it is where the user keeps it.
    std::string whereKept;
    const DumpSaveResult saved =
        target.document.Save(*path, [&](const DumpSaveResult& written) -> Outcome {
            // The side file is passed on only when the names were written; a failure to keep the
            // files becomes this step's failed outcome.
            std::vector<std::string> paths{*path};
            if (written.names.ok()) {
                paths.push_back(written.sideFile);
            }
            const auto kept = services_.KeepSaved(paths);
            if (!kept) {
                return Outcome::Failure(kept.reason());
            }
            whereKept = *kept;
            return Outcome::Success();
        });
    // On failure the save folder and recent list stay as they were.
    if (!saved.dump.ok()) {
        prompts_.ShowMessage(
            "The dump could not be saved as\n" + *path + "\n\n" + saved.dump.reason(),
            kErrorCaption, Severity::error);
        return;
    }
    target.saveFolder = FolderOf(*path);
    target.recent.Add(*path);
    const std::string fileName = target.document.FileName();
    // KeepSaved's note is added as "; note" only when it gave one.
    const std::string note = whereKept.empty() ? std::string() : "; " + whereKept;
    // An unread side file is checked first, and its message gives the reason without naming the
    // side file.
    if (saved.sideFileUnread) {
        desk_.Say("Saved " + fileName +
                  ", but its bank names are not saved: " + saved.names.reason() + note);
    } else if (!saved.names.ok()) {
        desk_.Say("Saved " + fileName +
                  ", but its bank names are not saved: they could not be written to " +
                  FileNameOf(saved.sideFile) + ": " + saved.names.reason() + note);
    } else {
        desk_.Say("Saved " + fileName + note);
    }
}

void FileTool::OnNew(int pane) {
    if (MayDiscard(pane)) {
        // The pane's document is replaced only after the discard question passes.
        desk_.At(pane).document.New();
    }
}

}  // namespace korvel::ui
