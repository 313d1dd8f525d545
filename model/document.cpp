/*
 * Carries out each operation on a document and reports it through Tell. Open and FromReceived read
 * into a fresh image and only then swap it in through Replace, which also clears the history and
 * the unsaved-names flag. Open swaps only after a successful load. Each edit goes through Record,
 * which turns its change into at most one history step.
 */
#include "document.h"

#include "paths.h"

namespace korvel {

// The default loader reads the file through DumpImage::LoadFile; SetLoader swaps it.
Document::Document()
    : loader_([](DumpImage& image, const std::string& path) { return image.LoadFile(path); }) {}

std::string Document::FileName() const {
    return FileNameOf(path_);
}

void Document::Tell(DocumentChange change, bool historyMoved) {
    if (listener_) {
        listener_({change, historyMoved});
    }
}

// The history holds changes made to the old image; clearing it keeps Undo from applying them to
// the new one.
void Document::Replace(std::unique_ptr<DumpImage> image) {
    image_ = std::move(image);
    history_.Clear();
    namesUnsaved_ = false;
}

OpenResult Document::Open(const std::string& path) {
    auto image = std::make_unique<DumpImage>();
    OpenResult opened{loader_(*image, path), {}};
    if (!opened.ok()) {
        // Nothing of a file read only in part is kept, so it cannot be saved over the file.
        return opened;
    }
    opened.names = ReadBankNamesBeside(*image, path);
    Replace(std::move(image));
    path_ = path;
    proposedName_.clear();
    Tell(DocumentChange::replaced, true);
    return opened;
}

void Document::New() {
    Replace(std::make_unique<DumpImage>());
    path_.clear();
    proposedName_.clear();
    Tell(DocumentChange::replaced, true);
}

LoadReport Document::FromReceived(std::span<const std::uint8_t> messages,
                                  std::string proposedName) {
    auto image = std::make_unique<DumpImage>();
    // What a receive kept is parsed as a file is.
    LoadResult loaded = image->Load(messages);
    Replace(std::move(image));
    // Replace has just cleared the history, so marking it never saved keeps IsModified true until
    // a save.
    history_.MarkNeverSaved();
    path_.clear();
    proposedName_ = std::move(proposedName);
    Tell(DocumentChange::replaced, true);
    return std::move(loaded.report);
}

// keep runs only when the dump was written; its failure replaces the dump's outcome, so the path,
// the saved mark and the names flag stay as they were.
DumpSaveResult Document::Save(const std::string& path, const Keeper& keep) {
    DumpSaveResult saved = SaveDumpWithBankNames(*image_, path);
    if (saved.dump.ok() && keep) {
        saved.dump = keep(saved);
    }
    if (saved.dump.ok()) {
        path_ = path;
        proposedName_.clear();
        history_.MarkSaved();
        namesUnsaved_ = !saved.names.ok();
        Tell(DocumentChange::saved, false);
    }
    return saved;
}

void Document::SetLayout(MemoryLayout layout) {
    image_->SetLayout(layout);
    Tell(DocumentChange::layout, false);
}

// A refused edit is returned neither recorded nor reported; any other is reported, with
// historyMoved true only when a step was pushed.
EditResult Document::Record(std::string label, EditResult result) {
    if (result.status == EditStatus::refused) {
        return result;
    }
    const bool changed = !result.change.IsEmpty();
    if (changed) {
        // A copy that stopped part way has changed the image too: what it copied is one step.
        history_.Push({std::move(label), std::move(result.change)});
    }
    Tell(DocumentChange::edited, changed);
    return result;
}

EditResult Document::Transfer(const Document& source, const Item& from, const Item& to) {
    return Record("copy of " + ItemName(from) + " into " + ItemName(to),
                  TransferItem(*image_, *source.image_, from, to));
}

EditResult Document::Delete(const Item& item) {
    return Record("delete of " + ItemName(item), DeleteItem(*image_, item));
}

EditResult Document::Rename(const Item& item, const std::string& text) {
    return Record("rename of " + ItemName(item), RenameItem(*image_, item, text));
}

// Reports only when there was a step; null means the image is unchanged.
const HistoryStep* Document::Undo() {
    const HistoryStep* step = history_.Undo(*image_);
    if (step != nullptr) {
        Tell(DocumentChange::restored, true);
    }
    return step;
}

const HistoryStep* Document::Redo() {
    const HistoryStep* step = history_.Redo(*image_);
    if (step != nullptr) {
        Tell(DocumentChange::restored, true);
    }
    return step;
}

}  // namespace korvel
