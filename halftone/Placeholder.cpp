// filled in with the halftone commands
