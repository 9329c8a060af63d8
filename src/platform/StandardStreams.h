#pragma once

// Opens standard input, output and error on the null device where they are
// closed (as some launchers start programs), so that no file, socket or
// display connection opened later takes their place and gets what is written
// to them. Call first thing. False when one of them could not be opened.
bool openMissingStandardStreams();
