// The database pane and the database dialogs (the pane's source files join this library).
namespace qorn {}
