count = 0
limit = 3
names = []
scores = {}
def bump(step):
    global count
    count += step
    count += 1
    local = (count * 2)
    local -= 1
    return local
def reset():
    global count, names
    count = 0
    names = ['x']
def shadow(count):
    count = (count + 100)
    print(count)
print(bump(2))
print(count)
names.append('ada')
scores['ada'] = 9.5
scores['ada'] /= 2
print(names)
print(scores)
reset()
print(count)
print(names)
shadow(1)
print(count)
x = 7
x %= limit
x *= 10
print(x)