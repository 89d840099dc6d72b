#pragma once
// The windows of purchasing in the navigation registry.
namespace velko {

// Registers the receipt TF_Cgjh and the return TF_Cgth (kept for the run),
// their goods pickers TF_Cgjh_Add and TF_Cgth_Add (kept), their line
// editors TF_Cgjh_Sele and TF_Cgth_Sele and the header change
// TF_ModiDateJh (made per use); the purchase order TF_Cgd (kept) with its
// picker, editor and header change TF_Cgd_Add, TF_Cgd_Sele, TF_Cgd_Modi and
// the receipt's order import TF_Cgjh_ImportDD (made per use).
void registerPurchasingForms();

} // namespace velko
