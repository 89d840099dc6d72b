#pragma once
// Every modal dialog is shown through runModal, so that tests can fill and
// close a dialog instead of blocking in exec().
#include <functional>

class QDialog;

namespace velko {

using ModalHandler = std::function<int(QDialog&)>;

// Shows `dlg` modally and returns its result (QDialog::Accepted or Rejected).
int runModal(QDialog& dlg);

// Installs a handler that replaces exec() (tests); returns the previous one.
// An empty handler restores exec().
ModalHandler setModalHandler(ModalHandler h);

} // namespace velko
