# Function names in the logger's stack traces: executables export their symbols to backtrace_symbols.
target_link_options(framework INTERFACE -rdynamic)
