/*
 * Ties each pane's document to its view and to the feature tools. Every document event goes
 * through Show, which reruns the comparison, rebuilds or refreshes that pane's tree, and pushes
 * the file name, history and unsaved state to the PaneViews. The tools receive the workbench as
 * their Desk and call back into RefreshTree and Say. Drops go to the edit tool or the file tool,
 * and Start and End move per-pane settings in and out.
 */
#include "workbench.h"

namespace korvel::ui {

// Delegating first puts both listeners in place before each pane's document gets the loader.
Workbench::Workbench(Host& host, DumpLoader loader) : Workbench(host, host, host) {
    for (auto& pane : panes_) {
        pane.document.SetLoader(loader);
    }
}

// Members are built in declaration order, so panes_ exists before the tools that receive *this as
// their Desk.
Workbench::Workbench(Prompts& prompts, PaneViews& views, Services& services)
    : views_(views),
      dialogs_(services),
      files_(*this, prompts, services),
      edits_(*this, prompts, views, services),
      compare_(*this, views),
      link_(*this, prompts, services, files_) {
    Listen(kLeftPane);
    Listen(kRightPane);
}

void Workbench::Listen(int pane) {
    At(pane).document.SetListener([this, pane](const DocumentEvent& event) { Show(pane, event); });
}

void Workbench::Show(int pane, const DocumentEvent& event) {
    // Only a save leaves the content as it was. Every other change reruns the comparison first, so
    // the trees built below already carry the new differences.
    const bool contentChanged = event.change != DocumentChange::saved;
    if (contentChanged) {
        compare_.Recompare();
    }
    switch (event.change) {
        // A new document brings a new tree and a new name. A layout change rebuilds but keeps the
        // name, and an edit only updates nodes in place.
        case DocumentChange::replaced:
            RebuildTree(pane);
            views_.ShowFileName(pane, document(pane).FileName());
            break;
        case DocumentChange::layout:
            RebuildTree(pane);
            break;
        case DocumentChange::edited:
            RefreshTree(pane, TextRule::keepShown);
            break;
        case DocumentChange::restored:
            // Texts a step put in go away with it, so the tree reads as it did before the step.
            RefreshTree(pane, TextRule::restoreDefaults);
            break;
        case DocumentChange::saved:
            views_.ShowFileName(pane, document(pane).FileName());
            break;
    }
    if (event.historyMoved) {
        views_.HistoryChanged(pane);
    }
    views_.ShowUnsaved(pane, IsChanged(pane));
    if (contentChanged && compare_.IsComparing()) {
        // The other tree's marks follow, and the status line says what differs now.
        RefreshTree(OtherPane(pane), TextRule::keepShown);
        Say({});
    }
}

void Workbench::Say(const std::string& text, const std::string& tooltip) {
    const auto summary = compare_.Summary();
    if (!summary) {
        views_.ShowStatus(text, tooltip);
        return;
    }
    // With a summary present, text "Copied" and summary "2 differ" show "Copied · 2 differ". An
    // empty text shows the summary alone, and without a summary the text goes out as given.
    views_.ShowStatus(text.empty() ? *summary : text + " \u00B7 " + *summary, tooltip);
}

void Workbench::RebuildTree(int pane) {
    // A side is passed only while compare_ reports one for this pane; otherwise Rebuild gets a
    // null side.
    const auto side = compare_.SideOf(pane);
    At(pane).tree = Rebuild(image(pane), side ? &*side : nullptr);
    views_.TreeRebuilt(pane);
}

void Workbench::RefreshTree(int pane, TextRule texts) {
    const auto side = compare_.SideOf(pane);
    const auto changes = Refresh(image(pane), At(pane).tree, texts, side ? &*side : nullptr);
    views_.TreeRefreshed(pane, changes);
}

DropAnswer Workbench::MayDrop(int pane, const Drag& drag, std::optional<ItemTag> target) const {
    if (!drag.fromPane) {
        // Outside files are accepted whenever there is at least one, and they never highlight a
        // node.
        return {!drag.files.empty(), false};
    }
    if (*drag.fromPane == pane || !target) {
        return {};  // within one tree a drag does nothing
    }
    // Every node of the other tree takes the drop, so a refusal says why as "-->" does; only
    // a node that would copy is highlighted.
    return {true, edits_.WouldAcceptDrop(*drag.fromPane, pane, *target)};
}

void Workbench::OnDrop(int pane, const Drag& drag, std::optional<ItemTag> target) {
    if (drag.fromPane) {
        if (target && *drag.fromPane != pane) {
            edits_.OnDropTransfer(*drag.fromPane, pane, *target);
        }
        return;
    }
    // Three files dropped on the right pane open the first in the left pane and the second in the
    // right, and the third stays unopened. One file opens in the pane it was dropped on, and none
    // opens nothing.
    const std::vector<int> panes = PanesOfDroppedDumps(pane, drag.files.size());
    for (std::size_t i = 0; i < panes.size(); ++i) {
        files_.OnOpenNamed(panes[i], drag.files[i]);
    }
}

std::vector<int> PanesOfDroppedDumps(int pane, std::size_t count) {
    if (count >= 2) {
        return {kLeftPane, kRightPane};
    }
    return count == 1 ? std::vector{pane} : std::vector<int>();
}

void Workbench::Start(SettingsStore& settings) {
    const PaneSettings stored = ReadSettings(settings);
    // The folders and recent lists of both panes are read before any layout is applied, and the
    // link starts last.
    for (int p = 0; p < 2; ++p) {
        At(p).folder = stored.folders[static_cast<std::size_t>(p)];
        At(p).recent.Read(settings, p);
    }
    for (int p = 0; p < 2; ++p) {
        edits_.ApplyLayoutChoice(p, stored.layoutValues[static_cast<std::size_t>(p)]);
    }
    link_.Start(settings);
}

void Workbench::End(SettingsStore& settings) {
    PaneSettings values;
    for (int p = 0; p < 2; ++p) {
        values.folders[static_cast<std::size_t>(p)] = At(p).folder;
        // The layout stored is the one the image holds now, so a choice changed during the session
        // is kept for the next start.
        values.layoutValues[static_cast<std::size_t>(p)] = image(p).Layout().Choice();
    }
    WriteSettings(settings, values);
    link_.End(settings);
    for (int p = 0; p < 2; ++p) {
        At(p).recent.Write(settings, p);
    }
}

}  // namespace korvel::ui
