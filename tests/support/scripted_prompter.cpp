// The scripted prompter for tests.
