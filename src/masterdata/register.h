#pragma once
// The master-data windows, registered with the main window's navigation
// (openForm("TF_Spxxgl") and the like). Each area of master data registers
// its own windows in one function; add yours to registerMasterdataForms.
namespace velko {

// Goods list, goods cards, class tree, dictionaries, units, barcodes, photos (goodsforms.cpp).
void registerGoodsForms();
// Warehouses, customers, suppliers, zones and types, employees, the handler and remark pickers (partiesforms.cpp).
void registerPartiesForms();
// Bills of materials, the kit picker and the goods batch tools (bomforms.cpp).
void registerBomForms();

inline void registerMasterdataForms()
{
    registerGoodsForms();
    registerPartiesForms();
    registerBomForms();
}

} // namespace velko
