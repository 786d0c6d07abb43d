Application():SetUserPath('LoadGap')
