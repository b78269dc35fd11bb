// Filled by the history file module.
