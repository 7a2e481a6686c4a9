// Placeholder so the game library has a source until game code exists.
