#pragma once

// The content of the main window's navigation tree.

// Rebuilds the tree with its fixed rows in the current language, all folders
// closed and without stored searches. Reads no database.
void LoadHListbox();

// Appends this installation's stored searches (by App.stationkey) under
// "SmartSearch", in the order the database returns them. Without a cursor it
// shows the "Error NIL Cursor" box and leaves the tree as it is.
void DCFAddCustomMenuItems();
