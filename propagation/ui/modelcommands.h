#pragma once
// The Run menu's coverage models beyond Hata and line of sight (Walfish-Ikegami 144, CCIR 154,
// the own point-to-point model 145) and the Tools menu's loss calculator (9071): Register makes
// their items run with the map view as parent; Unregister takes them away again.
void RegisterModelCommands();
void UnregisterModelCommands();
