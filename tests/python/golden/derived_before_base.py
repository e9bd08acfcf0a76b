class Animal:
    def __init__(self, n):
        self.name = None
        self.name = n

    def speak(self):
        return self.name
class Dog(Animal):
    def speak(self):
        return (self.name + ' barks')
class Puppy(Dog):
    def speak(self):
        return (self.name + ' yips')
def describe(a):
    return a.speak()
print(describe(Puppy('rex')))