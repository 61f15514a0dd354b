/*
 * Starts the main list's load again, choosing the loader by App.dwsearchfieldmode, App.selecttype
 * and the caller's kind. The loaders take no arguments, so the App fields are written before each
 * start. A search mode other than 0 or 1 starts nothing.
 */
#include "mainwindow/RefreshListbox.h"

#include "app/Application.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/StoredSearchLoad.h"
#include "mainwindow/Window1.h"

void reloadTypeList() {
    App.pmtypid = App.pmtypselected;
    App.ident.clear();
    App.findtype = 0;
    App.finditem.clear();
    startMainListLoad();
}

void rerunStoredSearch() {
    Window1* w = Window1::get();
    const int row = w->ListBox1->listIndex();
    // Without a selected row the name is empty, and the load is started all the same.
    App.customfinditem = row >= 0 ? w->ListBox1->RowName(row) : QString();
    startStoredSearchLoad();
}

void RefreshListbox(int kind) {
    if (App.dwsearchfieldmode == 1) {
        if (App.selecttype == 0) {
            reloadTypeList();
        } else if (kind == 1 || kind == 2 || kind == 6) {
            // Kind 6 is caught here, ahead of the 3 to 9 range below, so that it also takes the
            // search field's text.
            App.pmtypid = 0;
            App.ident.clear();
            App.findtype = kind;
            App.finditem = App.dwsearchfieldstring;
            startMainListLoad();
        } else if (kind >= 3 && kind <= 9) {
            App.pmtypid = 0;
            App.ident.clear();
            App.findtype = kind;
            startMainListLoad();
        } else if (kind > 10) {
            rerunStoredSearch();
        }
    } else if (App.dwsearchfieldmode == 0) {
        if (App.selecttype == 0) {
            reloadTypeList();
        } else if (kind >= 1 && kind <= 9) {
            // App.findtype stays as it stands here, whereas mode 1 sets it from kind.
            App.pmtypid = 0;
            App.ident.clear();
            startMainListLoad();
        } else if (kind > 10) {
            rerunStoredSearch();
        }
    }
}
