-- The end of every case: marks the end of the work and quits a second after the load.
Debugger():ShowValue('LOADGAP WORK ENDS', 1)
local quitIn = 1.0
function Tick(dt) quitIn = quitIn - dt if quitIn < 0 then GameStateSystem():Quit() end end
GameStateSystem():SetUpdaterFunctionName('Tick')
