#pragma once
// Every modal dialog is shown through runModal, so that tests can fill and
// close a dialog instead of blocking in exec().
#include <functional>

class QDialog;

namespace velko {

using ModalHandler = std::function<int(QDialog&)>;

// Shows `dlg` modally and returns its result (QDialog::Accepted or Rejected).
// It opens with the focus in its first field (focusFirstFieldOnShow).
int runModal(QDialog& dlg);

// From now on `dlg` opens with the focus in its first field in tab order
// (an editable input, no button or list) unless its set-up at the showing
// put the focus into a field itself; a reopened dialog starts afresh.
void focusFirstFieldOnShow(QDialog& dlg);

// Installs a handler that replaces exec() (tests); returns the previous one.
// An empty handler restores exec().
ModalHandler setModalHandler(ModalHandler h);

} // namespace velko
