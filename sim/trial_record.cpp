// Filled by the trial record module.
