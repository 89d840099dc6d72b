#pragma once
// The windows of purchasing in the navigation registry.
namespace velko {

// Registers TF_Cgjh (kept for the run), its goods picker TF_Cgjh_Add (kept)
// and its line editor TF_Cgjh_Sele (made per use).
void registerPurchasingForms();

} // namespace velko
