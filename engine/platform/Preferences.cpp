// The preference store is being written; this placeholder keeps the build configurable.
