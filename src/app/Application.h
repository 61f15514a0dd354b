#pragma once

#include "core/Core.h"

#include <QString>

// Tarvelo's own program object: the core it shares with the companion
// program, and the state of Tarvelo's windows (view, selection, preferences)
// as public properties, spelled as every window reads them.
class Application : public Core {
  public:
    // Crash and search state
    bool appCrash = false;
    int customfinditems = 0;
    QString kssyncdate;

    // Program identity
    bool kestversion = false;

    // Preferences
    int pref_listdblclick = 0;
    int showloginwindow = 0;
    int showusername = 0;
    QString pref_emailsmtpserver;
    int pref_emailsmtpserverport = 0;
    QString pref_emailuser;
    QString pref_emailpasswd;
    QString pref_waehrung;
    bool pref_cmshow = false;
    bool pref_listboxcolor = false;
    int pref_listboxcvalue = 0;
    int pmapref = 0;
    int pref_pma = 0;
    int due = 0;
    int pref_num1 = 0;
    bool pref_viewinuseoption = false;
    bool pref_optionverschrottet = false;
    bool pref_optionduecolored = false;
    bool prefcreated = false;

    // The selected gauge
    int index = 0;
    int statuspm = 0;
    QString pmidentnr;
    QString toolid;
    int artikelartpm = 0;
    int kostenstelle = 0;
    int pruefkatalog_id = 0;
    int pruefintervall = 0;
    int kalibvorgangid = 0;
    int vorgangid = 0;
    int vorgangtyp = 0;
    QString nextkal;
    int artikelscore = 0;
    int testintern = 0;
    bool keinintervall = false;
    bool inwa = false;
    bool mastergage = false;

    // Mode of the gauge list
    int findtype = 0;
    QString finditem;
    QString ident;
    int pmtypid = 0;
    int selecttype = 0;
    int selecttypeoption = 0;
    int pmtypselected = 0;
    QString customfinditem;
    int dwsearchfieldmode = 0;
    QString dwsearchfieldstring;
    int sortby = 0;
    bool katalogchanged = false;
    int editbutton = 0;
    int printlisttype = 0;
    // The page set-up the user confirmed last, as text; kept for the run only.
    QString settings;

    // Largest ids met by the list loads; the add operations count on from them
    int newmax = 0;
    int newmaxhersteller = 0;
    int newmaxkst = 0;
    int newmaxpmtyp = 0;
    int newmaxpruefer = 0;
    int newmaxuser = 0;
    int newmaxkatalogpos = 0;
    int newmaxkatalog = 0;
    int newmaxtestpos = 0;
    int newmaxhistorie = 0;

    // Values handed from one window to the next
    int referencedlg = 0;
    QString testpmpref;
    QString checkbefund;
    QString checkpruefer;
    QString ksfilename;
    QString ksfilenameandpath;
    QString ksfileadded;
    QString schrotttext;
    double vorgabesollwertvalue = 0.0;
    double vorgabeotvalue = 0.0;
    double vorgabeutvalue = 0.0;
    int vorgabemuvalue = 0;
    int kostenid = 0;
    int kstvorgangid = 0;
    int artikelidxfer = 0;
    QString auftragid;
    QString emailanhangundpath;
    QString listenselectedpopupitem;

    // Rating and state flags
    int rating = 0;
    int ratingcount = 0;
    bool scoring310 = false;
    bool bgjrunning = false;

    // Read by some operations and set by none; they keep their start values
    int interncheckboxvalue = 0;
    int newmaxhist = 0;
    int winmesswertepruefpos = 0;
    QString ksextension;
    // The values the main window's open handler starts from.
    void applyStartValues();

    // A fresh object, as at creation (tests).
    void reset();
};

extern Application App;
