// setup's probes: that it stands in a distribution, the command interpreter,
// the temporary directory, the search path, a pager and a text search tool.
// Each fills its part of the settings and reports what it found.
#pragma once

// Ends the run (3) when install is missing, or both units and bin are.
void CheckDistribution();
void ProbeInterpreter();
void ProbeEnvironment();
// BaseDir: the current directory of the current drive, as DOS reports it.
void ProbeBaseDirectory();
void ProbePager();
void ProbeSearchTool();
